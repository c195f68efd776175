#include "fleet_upgrade_command.h"

#include <algorithm>
#include <chrono>

#include "cli_output.h"
#include "common_args.h"
#include "device_name.h"
#include "device_session.h"
#include "firmware_outcome.h"
#include "fleet_args.h"
#include "fleet_scan.h"
#include "fleet_upgrade_output.h"
#include "interrupt_guard.h"
#include "mac_text.h"
#include "name_field.h"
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

std::string deviceLabel(const DeviceEntry& device) {
    return std::string(isTransmitter(device) ? "Tx " : "Rx ") + std::to_string(device.deviceId) + " \"" +
           singleLine(core::nameFieldText(device.name)) + "\" " + formatIpv4(device.ipAddress) + " (" +
           core::macText(device.mac) + ")";
}

std::vector<DeviceEntry> targetsOf(const std::vector<DeviceEntry>& devices, bool transmitters) {
    std::vector<DeviceEntry> targets;
    for (const DeviceEntry& device : devices) {
        if (isTransmitter(device) == transmitters) targets.push_back(device);
    }
    return targets;
}

// Confirms the device answers at its address, then uploads; the progress
// goes to err.
DeviceUpgrade upgradeOne(const DeviceEntry& device, const FleetUpgradeOptions& options,
                         const std::vector<uint8_t>& image, const PcSubnet& subnet, std::FILE* err) {
    DeviceUpgrade upgrade;
    upgrade.device = device;
    const auto start = std::chrono::steady_clock::now();
    const ProbeResult probe = probeDevice(device, subnet);
    if (probe.reach != Reach::Answered) {
        upgrade.result = UpgradeResult::Skipped;
        upgrade.message = "not sent: " + reachSentence(device, probe);
        return upgrade;
    }
    UpgradeOptions single;
    std::copy_n(device.ipAddress, 4, single.address.begin());
    single.firmwareType = options.firmwareType;
    upgrade.status = uploadWithProgress(single, image, err);
    upgrade.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    upgrade.result = upgrade.status == UploadSucceeded ? UpgradeResult::Upgraded : UpgradeResult::Failed;
    upgrade.message = core::uploadOutcomeSentence(upgrade.status);
    return upgrade;
}

std::vector<DeviceUpgrade> upgradeAll(const std::vector<DeviceEntry>& targets, const FleetUpgradeOptions& options,
                                      const std::vector<uint8_t>& image, const PcSubnet& subnet, std::FILE* err) {
    const InterruptGuard interrupt;
    std::vector<DeviceUpgrade> upgrades;
    bool stopAnnounced = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string counter = "[" + std::to_string(i + 1) + "/" + std::to_string(targets.size()) + "] ";
        if (interrupt.interrupted()) {
            if (!stopAnnounced) std::fprintf(err, "kweave: interrupted; the remaining devices are not upgraded\n");
            stopAnnounced = true;
            upgrades.push_back({targets[i], UpgradeResult::NotStarted, -1, "not started: interrupted", 0});
            continue;
        }
        std::fprintf(err, "%s%s\n", counter.c_str(), deviceLabel(targets[i]).c_str());
        std::fflush(err);
        upgrades.push_back(upgradeOne(targets[i], options, image, subnet, err));
        std::fprintf(err, "%s%s\n", counter.c_str(), upgrades.back().message.c_str());
        std::fflush(err);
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
    if (const int failure = session.open(options.fleet.verbose, err); failure != 0) return failure;
    const std::vector<DeviceEntry> targets = targetsOf(scanFleet(options.fleet.seconds), options.transmitters);
    if (targets.empty()) {
        std::fprintf(err, "kweave: no %s answered the scan\n", options.transmitters ? "transmitter" : "receiver");
        return 1;
    }
    const PcSubnet subnet = currentPcSubnet();
    const bool aligned = isTerminal(out);
    if (options.dryRun) {
        return writeResult(options.fleet.json ? formatTargetsJson(options, image.size(), targets, subnet)
                                              : formatTargets(options, image.size(), targets, subnet, aligned),
                           out, err);
    }
    const std::vector<DeviceUpgrade> upgrades = upgradeAll(targets, options, image, subnet, err);
    const std::string text =
        options.fleet.json ? formatSummaryJson(options, upgrades) : formatSummary(options, upgrades, aligned);
    if (const int failure = writeResult(text, out, err); failure != 0) return failure;
    for (const DeviceUpgrade& u : upgrades) {
        if (u.result != UpgradeResult::Upgraded) return 1;
    }
    return 0;
}

}  // namespace kweave::cli
