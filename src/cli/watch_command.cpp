/*
 * Implements `kweave watch`: after one scan it probes each device once to decide whether it can be
 * polled. It then reads the live state of every pollable device each round and passes changes to
 * WatchDisplay. Devices that cannot be polled are shown once, with the reach the probe found, and
 * never read again. Each round reads devices through ParallelDevices but releases results to the
 * display strictly in device order under a mutex. The loop paces rounds to one second and stops on
 * Ctrl-C, after --count rounds, or when output fails.
 */
#include "watch_command.h"

#include <chrono>
#include <mutex>

#include "command_table.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_scan.h"
#include "interrupt_guard.h"
#include "parallel_devices.h"
#include "shared_help.h"
#include "text_table.h"
#include "watch_display.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// Target time from the start of one round to the start of the next; a round that runs longer
// starts the next one at once.
constexpr auto kRefreshInterval = std::chrono::milliseconds(1000);
// Upper bound accepted for --count.
constexpr long kMaxCount = 1000000;

struct Watched {
    DeviceEntry device{};
    bool polled = true;  // false: another device answers at its address, or only MAC reaches it
    // The last state handed to the display; refresh compares new reads against it so unchanged
    // states are not redrawn.
    std::optional<LiveState> shown;
};

// Devices whose address another device answers, or that only commands by
// MAC reach, keep the state found at the start: reading them by IP would
// show someone else's state or nothing at all.
std::vector<Watched> prepare(const std::vector<DeviceEntry>& devices, int parallel, const DeviceSession& session) {
    return readEachDevice<Watched>(devices.size(), parallel, session.linksOf(devices), [&](size_t i) {
        Watched w;
        w.device = devices[i];
        const ProbeResult probe = probeDevice(devices[i], session.subnetFor(devices[i]));
        if (probe.reach == Reach::OtherDevice || probe.reach == Reach::OutsideSubnet) {
            w.polled = false;
            LiveState state;
            state.reach = probe.reach;
            w.shown = state;
        }
        return w;
    });
}

// One refresh. The devices are read side by side; a change is shown as
// soon as every device before it has been read too, so the rows and lines
// come in device order whatever --parallel is. After Ctrl-C no further
// device is read.
void refresh(std::vector<Watched>& watched, WatchDisplay& display, const InterruptGuard& interrupt, int parallel,
             const DeviceSession& session) {
    // states and read are indexed like watched and are only touched while showing is locked.
    std::vector<std::optional<LiveState>> states(watched.size());
    std::vector<bool> read(watched.size(), false);
    size_t nextShown = 0;
    std::mutex showing;
    const auto showReadPrefix = [&] {
        // Walks the unbroken prefix of devices already read. Example: with devices 0 and 2 read
        // and 1 pending, only 0 is shown. When 1 finishes, this loop shows 1 and then 2 in the
        // same call.
        for (; nextShown < watched.size() && read[nextShown]; ++nextShown) {
            Watched& w = watched[nextShown];
            // An empty state (an unpolled device, or no state read) or one equal to what is
            // displayed produces no output.
            if (!states[nextShown] || w.shown == states[nextShown]) continue;
            w.shown = states[nextShown];
            display.show(nextShown, *w.shown);
        }
    };
    ParallelDevices(
        watched.size(), parallel,
        [&](size_t i) {
            std::optional<LiveState> state;
            // The read happens outside the lock so devices can be read side by side; only the
            // bookkeeping and the display writes are serialized.
            if (watched[i].polled) state = readLiveState(watched[i].device, core::liveSettings());
            const std::lock_guard lock(showing);
            states[i] = state;
            read[i] = true;
            showReadPrefix();
        },
        [&interrupt] { return interrupt.interrupted(); }, [&](size_t i) { return session.linkFor(watched[i].device); })
        .wait();
}

}  // namespace

bool parseWatchArgs(const ArgList& args, WatchOptions& options, std::string& error) {
    // Parses into a fresh WatchOptions, so the caller's options change only when every option is
    // valid.
    WatchOptions parsed;
    if (!parseFleetCommon(args, "watch", false, parsed.fleet, error)) return false;
    // --count must lie in 1..kMaxCount; the loop stops early only when count is positive.
    if (!wholeOption(args, "--count", 1, kMaxCount, parsed.count, error)) return false;
    options = parsed;
    return true;
}

int runWatch(const WatchOptions& options, std::FILE* out, std::FILE* err) {
    // Created before the scan so that a Ctrl-C during the scan or the probing is noticed.
    const InterruptGuard interrupt;
    DeviceSession session;
    if (const int failure = session.openFleet(options.fleet.adapters, options.fleet.verbose, err); failure != 0)
        return failure;
    const std::vector<DeviceEntry> devices = session.scan(options.fleet.seconds);
    if (devices.empty()) {
        std::fprintf(err, "kweave: no device answered the scan; nothing to watch\n");
        return 1;
    }
    // A Ctrl-C during the scan ends quietly with exit code 0.
    if (interrupt.interrupted()) return 0;
    std::vector<Watched> watched = prepare(devices, options.fleet.parallel, session);
    // Uses JSON when asked; otherwise a redrawn table only on a terminal, and lines elsewhere.
    // WatchDisplay may still switch the table to lines.
    const WatchOutput mode = options.fleet.json ? WatchOutput::Json
                                                : (isTerminal(out) ? WatchOutput::Table : WatchOutput::Lines);
    // Before the table: a line on the screen after it would shift the rows.
    if (isTerminal(err)) std::fprintf(err, "refreshed once a second; Ctrl-C stops\n");
    WatchDisplay display(out, mode, devices);
    display.start();
    // Unpolled devices have their probe result shown once here, since refresh never reads them;
    // prepare always sets shown for them.
    for (size_t i = 0; i < watched.size(); ++i) {
        if (!watched[i].polled) display.show(i, *watched[i].shown);
    }
    // round counts from 1, so --count 3 breaks right after the third refresh without waiting.
    for (int round = 1; display.healthy() && !interrupt.interrupted(); ++round) {
        const auto start = std::chrono::steady_clock::now();
        refresh(watched, display, interrupt, options.fleet.parallel, session);
        if (options.count > 0 && round >= options.count) break;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                 start);
        // Example: a 300 ms round waits 700 ms; a 1.2 s round starts the next one at once.
        if (spent < kRefreshInterval) interrupt.sleepFor(kRefreshInterval - spent);
    }
    // A failed write stops the loop and ends with 1, while Ctrl-C and --count end with 0.
    if (!display.healthy()) {
        std::fprintf(err, "kweave: cannot write the output\n");
        return 1;
    }
    return 0;
}

namespace {

constexpr OptionHelp kWatchOptions[] = {
    {"--time N", kScanTimeText},
    {"--count N", "stop after N refreshes instead of at Ctrl-C"},
    {"--json", "print one JSON object per line for every device whose state changed"},
    {"--parallel N", kParallelText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kWatchExamples[] = {
    {"kweave watch", "a live table until Ctrl-C"},
    {"kweave watch --json >> site.log", "a log of every change, one JSON object per line"},
};

}  // namespace

// The command table's entry holds the help text and a run hook, which calls runWatch only after
// parseWatchArgs accepts the arguments.
extern const CommandSpec kWatchCommand = {
    .help = {"watch",
             "kweave watch [--time N] [--count N] [--json] [--parallel N] [--all-adapters | --interface NAME...] "
             "[--verbose]",
             "a live table of link, video lock, HDCP and, for receivers, the\n"
             "transmitter shown; refreshed once a second until Ctrl-C",
             "Scans, then asks every device once a second for its link, video lock\n"
             "and HDCP state and every receiver for the transmitter it shows. On a\n"
             "terminal the table stays in place and only rows that change are\n"
             "redrawn; elsewhere every change is one line with the time in front.",
             kWatchOptions, kWatchExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseWatchArgs, runWatch); },
};

}  // namespace kweave::cli
