#include "fleet_upgrade_command.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli_output.h"
#include "common_args.h"
#include "device_session.h"
#include "firmware_outcome.h"
#include "fleet_args.h"
#include "fleet_scan.h"
#include "fleet_upgrade_output.h"
#include "fleet_upgrade_view.h"
#include "firmware_job.h"
#include "interrupt_guard.h"
#include "parallel_devices.h"
#include "network_settings.h"
#include "text_table.h"
#include "upgrade_command.h"

namespace kweave::cli {

namespace {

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
    FleetUpgradeOptions parsed;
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

std::vector<DeviceEntry> targetsOf(const std::vector<DeviceEntry>& devices, bool transmitters) {
    std::vector<DeviceEntry> targets;
    for (const DeviceEntry& device : devices) {
        if (isTransmitter(device) == transmitters) targets.push_back(device);
    }
    return targets;
}

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// How often a device's place is checked for the end of its image transfer.
constexpr auto kSendingCheckInterval = std::chrono::milliseconds(5);

// Confirms the device answers at its address; false, with the upgrade filled
// in as skipped, when it does not.
bool confirmTarget(const DeviceEntry& device, const PcSubnet& subnet, UpgradeLive& live, DeviceUpgrade& upgrade) {
    upgrade.device = device;
    live.phase.store(UpgradeLive::Phase::Checking);
    const ProbeResult probe = probeDevice(device, subnet);
    if (probe.reach == Reach::Answered) return true;
    upgrade.result = UpgradeResult::Skipped;
    upgrade.message = "not sent: " + reachSentence(device, probe);
    return false;
}

// The upload and the wait for the device's verdict; live tells the view
// where it is.
void uploadTo(const DeviceEntry& device, const FleetUpgradeOptions& options, const std::vector<uint8_t>& image,
              std::chrono::steady_clock::time_point start, UpgradeLive& live, DeviceUpgrade& upgrade) {
    core::FirmwareTarget target;
    std::copy_n(device.ipAddress, 4, target.address.begin());
    target.firmwareType = options.firmwareType;
    core::uploadFirmware(target, image, &live.upload);
    upgrade.status = live.upload.uploadStatus.load();
    upgrade.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    upgrade.result = upgrade.status == UploadSucceeded ? UpgradeResult::Upgraded : UpgradeResult::Failed;
    upgrade.message = core::uploadOutcomeSentence(upgrade.status);
}

void markUploading(UpgradeLive& live) {
    live.upload.offset.store(0);
    live.upload.uploadStatus.store(UploadSending);
    live.phase.store(UpgradeLive::Phase::Uploading);
}

// One device from start to verdict on the calling thread.
void upgradeOne(const DeviceEntry& device, const FleetUpgradeOptions& options, const std::vector<uint8_t>& image,
                const PcSubnet& subnet, UpgradeLive& live, DeviceUpgrade& upgrade) {
    const auto start = std::chrono::steady_clock::now();
    if (confirmTarget(device, subnet, live, upgrade)) {
        markUploading(live);
        uploadTo(device, options, image, start, live, upgrade);
    }
    live.phase.store(UpgradeLive::Phase::Ended);
}

// The same, but the calling thread returns once the image is sent (or the
// upload ended): the flash write that follows takes the device seconds to
// minutes during which the PC only asks for its status now and then, so it
// goes on on a thread of its own and the caller can start the next device.
void upgradeUntilSent(const DeviceEntry& device, const FleetUpgradeOptions& options,
                      const std::vector<uint8_t>& image, const PcSubnet& subnet, LinkContext* link,
                      UpgradeLive& live, DeviceUpgrade& upgrade, std::thread& rest) {
    const auto start = std::chrono::steady_clock::now();
    if (!confirmTarget(device, subnet, live, upgrade)) {
        live.phase.store(UpgradeLive::Phase::Ended);
        return;
    }
    markUploading(live);
    // The device's adapter, as on the thread that started it.
    rest = startThreadInLink(link, [&device, &options, &image, start, &live, &upgrade] {
        uploadTo(device, options, image, start, live, upgrade);
        live.phase.store(UpgradeLive::Phase::Ended);
    });
    // The status leaves "sending" when the last chunk is answered (the
    // device's first status poll) or the transfer fails.
    while (live.upload.uploadStatus.load() == UploadSending && live.phase.load() != UpgradeLive::Phase::Ended) {
        std::this_thread::sleep_for(kSendingCheckInterval);
    }
}

UpgradeViewKind viewKind(const FleetUpgradeOptions& options, std::FILE* err) {
    // The diagnostic lines of --verbose would break into a board's redraws.
    return !options.fleet.verbose && isTerminal(err) ? UpgradeViewKind::Board : UpgradeViewKind::Log;
}

bool everyStartedEnded(const ParallelDevices& devices, const std::vector<UpgradeLive>& live) {
    for (size_t i = 0; i < live.size(); ++i) {
        if (devices.started(i) && live[i].phase.load() != UpgradeLive::Phase::Ended) return false;
    }
    return true;
}

// Up to --parallel devices take their image at once, started in order; this
// thread draws their progress meanwhile. With more than one at a time, a
// device writing its flash no longer holds a place; --parallel 1 keeps one
// device from start to verdict before the next. After Ctrl-C the devices
// under way finish and no other starts.
std::vector<DeviceUpgrade> upgradeAll(const std::vector<DeviceEntry>& targets, const FleetUpgradeOptions& options,
                                      const std::vector<uint8_t>& image, const DeviceSession& session, std::FILE* err) {
    const InterruptGuard interrupt;
    std::vector<DeviceUpgrade> upgrades(targets.size());
    std::vector<UpgradeLive> live(targets.size());
    std::vector<std::thread> flashWaits(targets.size());
    const bool overlapWrites = options.fleet.parallel > 1;
    FleetUpgradeView view(err, viewKind(options, err), targets, static_cast<int64_t>(image.size()),
                          options.fleet.parallel > 1 && targets.size() > 1);
    ParallelDevices devices(
        targets.size(), options.fleet.parallel,
        [&](size_t i) {
            LinkContext* link = session.linkFor(targets[i]);
            const PcSubnet subnet = session.subnetFor(targets[i]);
            if (overlapWrites) upgradeUntilSent(targets[i], options, image, subnet, link, live[i], upgrades[i], flashWaits[i]);
            else upgradeOne(targets[i], options, image, subnet, live[i], upgrades[i]);
        },
        [&interrupt] { return interrupt.interrupted(); }, session.linksOf(targets));
    while (!devices.finished() || !everyStartedEnded(devices, live)) {
        view.refresh(live, upgrades);
        std::this_thread::sleep_for(kRedrawInterval);
    }
    devices.wait();
    for (std::thread& wait : flashWaits) {
        if (wait.joinable()) wait.join();
    }
    view.refresh(live, upgrades);
    view.finish();
    bool stopAnnounced = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (devices.started(i)) continue;
        if (!stopAnnounced) std::fprintf(err, "kweave: interrupted; the remaining devices are not upgraded\n");
        stopAnnounced = true;
        upgrades[i] = {targets[i], UpgradeResult::NotStarted, -1, "not started: interrupted", 0};
    }
    return upgrades;
}

}  // namespace

const char* resultWord(UpgradeResult result) {
    switch (result) {
        case UpgradeResult::Upgraded: return "upgraded";
        case UpgradeResult::Failed: return "failed";
        case UpgradeResult::Skipped: return "skipped";
        case UpgradeResult::NotStarted: return "not-started";
    }
    return "";
}

int runFleetUpgrade(const FleetUpgradeOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<uint8_t> image;
    if (!readImage(options.file, image, err)) return 2;
    DeviceSession session;
    if (const int failure = session.openFleet(options.fleet.adapters, options.fleet.verbose, err); failure != 0)
        return failure;
    const std::vector<DeviceEntry> targets = targetsOf(session.scan(options.fleet.seconds), options.transmitters);
    if (targets.empty()) {
        std::fprintf(err, "kweave: no %s answered the scan\n", options.transmitters ? "transmitter" : "receiver");
        return 1;
    }
    const bool aligned = isTerminal(out);
    if (options.dryRun) {
        const SubnetOfDevice subnetOf = [&session](const DeviceEntry& d) { return session.subnetFor(d); };
        return writeResult(options.fleet.json ? formatTargetsJson(options, image.size(), targets, subnetOf)
                                              : formatTargets(options, image.size(), targets, subnetOf, aligned),
                           out, err);
    }
    const std::vector<DeviceUpgrade> upgrades = upgradeAll(targets, options, image, session, err);
    const std::string text =
        options.fleet.json ? formatSummaryJson(options, upgrades) : formatSummary(options, upgrades, aligned);
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;
    for (const DeviceUpgrade& u : upgrades) {
        if (u.result != UpgradeResult::Upgraded) return 1;
    }
    return 0;
}

}  // namespace kweave::cli
