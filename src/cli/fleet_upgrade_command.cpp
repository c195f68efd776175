/*
 * Parses and runs the fleet upgrade. parseFleetUpgradeArgs checks the form, the file and the
 * firmware type. runFleetUpgrade reads the image, opens a fleet session, scans, and keeps only the
 * requested kind of device. A dry run prints the plan, including each target's subnet check.
 * Otherwise upgradeAll starts FleetUpgrade workers and redraws a FleetUpgradeView on this thread
 * every 100 ms until none is under way. The summary goes to out; progress and the interruption
 * notice go to err.
 */
#include "fleet_upgrade_command.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli_output.h"
#include "common_args.h"
#include "device_session.h"
#include "fleet_args.h"
#include "fleet_scan.h"
#include "fleet_upgrade_output.h"
#include "fleet_upgrade_view.h"
#include "interrupt_guard.h"
#include "text_table.h"
#include "upgrade_command.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// With --all-tx, no --type means transmitter firmware and "encoder" selects encoder firmware. With
// --all-rx, only "rx" or no --type is accepted. On a bad value, error names that value and out is
// left untouched.
bool fleetType(const ArgList& args, bool transmitters, int& out, std::string& error) {
    const std::string* text = args.value("--type");
    if (transmitters) {
        if (text == nullptr || *text == "tx") out = FirmwareTx;
        else if (*text == "encoder") out = FirmwareEncoder;
        else {
            error = "--all-tx takes --type tx or encoder, got \"" + *text + "\"";
            return false;
        }
        return true;
    }
    if (text != nullptr && *text != "rx") {
        error = "--all-rx uploads receiver firmware: --type rx or none, got \"" + *text + "\"";
        return false;
    }
    out = FirmwareRx;
    return true;
}

}  // namespace

bool parseFleetUpgradeArgs(const ArgList& args, FleetUpgradeOptions& options, std::string& error) {
    // Fields are filled in a local copy, so options changes only once every check has passed.
    FleetUpgradeOptions parsed;
    // With neither flag, transmitters stays false and the command is handled as --all-rx.
    if (args.has("--all-tx") && args.has("--all-rx")) {
        error = "upgrade takes --all-tx or --all-rx, not both";
        return false;
    }
    parsed.transmitters = args.has("--all-tx");
    const char* form = parsed.transmitters ? "upgrade --all-tx" : "upgrade --all-rx";
    if (!positionalCount(args, 1, form, "<file>", error)) return false;
    parsed.file = args.positionals.front();
    if (!fleetType(args, parsed.transmitters, parsed.firmwareType, error)) return false;
    if (!parseFleetCommon(args, form, true, parsed.fleet, error)) return false;
    parsed.dryRun = args.has("--dry-run");
    options = parsed;
    return true;
}

namespace {

// Keeps scan order, which the summary follows. Example: a scan with 3 Tx and 5 Rx under --all-rx
// gives these 5 Rx.
std::vector<DeviceEntry> targetsOf(const std::vector<DeviceEntry>& devices, bool transmitters) {
    std::vector<DeviceEntry> targets;
    for (const DeviceEntry& device : devices) {
        if (isTransmitter(device) == transmitters) targets.push_back(device);
    }
    return targets;
}

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

UpgradeViewKind viewKind(const FleetUpgradeOptions& options, std::FILE* err) {
    // The diagnostic lines of --verbose would break into a board's redraws.
    return !options.fleet.verbose && isTerminal(err) ? UpgradeViewKind::Board : UpgradeViewKind::Log;
}

// The upgrades run on workers (fleet_upgrade.h); this thread draws their
// progress meanwhile. After Ctrl-C the devices under way finish and no
// other starts.
std::vector<DeviceUpgrade> upgradeAll(const std::vector<DeviceEntry>& targets, const FleetUpgradeOptions& options,
                                      const std::vector<uint8_t>& image, const DeviceSession& session, std::FILE* err) {
    const InterruptGuard interrupt;
    FleetUpgradeView view(err, viewKind(options, err), targets, static_cast<int64_t>(image.size()),
                          options.fleet.parallel > 1 && targets.size() > 1);
    // The lambdas hold session and interrupt by reference. Both are declared before run, so they
    // outlive it.
    FleetUpgrade run(targets, {options.firmwareType, &image, options.fleet.parallel,
                               [&session](const DeviceEntry& d) { return session.linkFor(d); },
                               [&session](const DeviceEntry& d) { return session.subnetFor(d); },
                               [&interrupt] { return interrupt.interrupted(); }});
    while (run.underWay()) {
        view.refresh(run.live(), run.upgrades());
        std::this_thread::sleep_for(kRedrawInterval);
    }
    // finish reports whether the interrupt kept devices from starting. The refresh after it draws
    // the devices that ended since the last redraw.
    const bool stopped = run.finish();
    view.refresh(run.live(), run.upgrades());
    view.finish();
    if (stopped) std::fprintf(err, "kweave: interrupted; the remaining devices are not upgraded\n");
    return run.upgrades();
}

}  // namespace

int runFleetUpgrade(const FleetUpgradeOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<uint8_t> image;
    // An unreadable image exits with 2 before any session is opened or any device is scanned.
    if (!readImage(options.file, image, err)) return 2;
    DeviceSession session;
    if (const int failure = session.openFleet(options.fleet.adapters, options.fleet.verbose, err); failure != 0)
        return failure;
    const std::vector<DeviceEntry> targets = targetsOf(session.scan(options.fleet.seconds), options.transmitters);
    if (targets.empty()) {
        std::fprintf(err, "kweave: no %s answered the scan\n", options.transmitters ? "transmitter" : "receiver");
        return 1;
    }
    // Columns are aligned only when standard output is a terminal.
    const bool aligned = isTerminal(out);
    if (options.dryRun) {
        const SubnetOfDevice subnetOf = [&session](const DeviceEntry& d) { return session.subnetFor(d); };
        return writeResult(options.fleet.json ? formatTargetsJson(options, image.size(), targets, subnetOf)
                                              : formatTargets(options, image.size(), targets, subnetOf, aligned),
                           out, err);
    }
    const std::vector<DeviceUpgrade> upgrades = upgradeAll(targets, options, image, session, err);
    const std::string text = options.fleet.json ? formatSummaryJson(options, upgrades)
                                                : formatSummary(options, upgrades, aligned);
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;
    // Returns 1 after writing the summary if any device ended as anything but Upgraded, including
    // Skipped or NotStarted.
    for (const DeviceUpgrade& u : upgrades) {
        if (u.result != UpgradeResult::Upgraded) return 1;
    }
    return 0;
}

}  // namespace kweave::cli
