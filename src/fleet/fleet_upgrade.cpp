#include "fleet_upgrade.h"

#include <algorithm>
#include <chrono>

#include "device_probe.h"
#include "firmware_job.h"
#include "firmware_outcome.h"

namespace kweave::fleet {
namespace {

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
void uploadTo(const DeviceEntry& device, const UpgradeJob& job, std::chrono::steady_clock::time_point start,
              UpgradeLive& live, DeviceUpgrade& upgrade) {
    core::FirmwareTarget target;
    std::copy_n(device.ipAddress, 4, target.address.begin());
    target.firmwareType = job.firmwareType;
    core::uploadFirmware(target, *job.image, &live.upload);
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

const char* firmwareTypeWord(int firmwareType) {
    switch (firmwareType) {
        case FirmwareTx: return "tx";
        case FirmwareEncoder: return "encoder";
        default: return "rx";
    }
}

FleetUpgrade::FleetUpgrade(const std::vector<DeviceEntry>& targets, UpgradeJob job)
    : targets_(targets),
      job_(std::move(job)),
      upgrades_(targets.size()),
      live_(targets.size()),
      flashWaits_(targets.size()) {
    const bool overlapWrites = job_.parallel > 1;
    devices_ = std::make_unique<ParallelDevices>(
        targets.size(), job_.parallel,
        [this, overlapWrites](size_t i) {
            if (overlapWrites) upgradeUntilSent(i);
            else upgradeOne(i);
        },
        job_.stopStarting, [this](size_t i) { return job_.linkOf(targets_[i]); });
}

FleetUpgrade::~FleetUpgrade() { finish(); }

// One device from start to verdict on the calling thread.
void FleetUpgrade::upgradeOne(size_t i) {
    const auto start = std::chrono::steady_clock::now();
    if (confirmTarget(targets_[i], job_.subnetOf(targets_[i]), live_[i], upgrades_[i])) {
        markUploading(live_[i]);
        uploadTo(targets_[i], job_, start, live_[i], upgrades_[i]);
    }
    live_[i].phase.store(UpgradeLive::Phase::Ended);
}

// The same, but the calling thread returns once the image is sent (or the
// upload ended): the flash write that follows takes the device seconds to
// minutes during which the PC only asks for its status now and then, so it
// goes on on a thread of its own and the caller can start the next device.
void FleetUpgrade::upgradeUntilSent(size_t i) {
    const auto start = std::chrono::steady_clock::now();
    UpgradeLive& live = live_[i];
    if (!confirmTarget(targets_[i], job_.subnetOf(targets_[i]), live, upgrades_[i])) {
        live.phase.store(UpgradeLive::Phase::Ended);
        return;
    }
    markUploading(live);
    // The device's adapter, as on the thread that started it.
    flashWaits_[i] = startThreadInLink(job_.linkOf(targets_[i]), [this, i, start] {
        uploadTo(targets_[i], job_, start, live_[i], upgrades_[i]);
        live_[i].phase.store(UpgradeLive::Phase::Ended);
    });
    // The status leaves "sending" when the last chunk is answered (the
    // device's first status poll) or the transfer fails.
    while (live.upload.uploadStatus.load() == UploadSending && live.phase.load() != UpgradeLive::Phase::Ended) {
        std::this_thread::sleep_for(kSendingCheckInterval);
    }
}

bool FleetUpgrade::underWay() const {
    if (!devices_->finished()) return true;
    for (size_t i = 0; i < live_.size(); ++i) {
        if (devices_->started(i) && live_[i].phase.load() != UpgradeLive::Phase::Ended) return true;
    }
    return false;
}

bool FleetUpgrade::finish() {
    devices_->wait();
    for (std::thread& wait : flashWaits_) {
        if (wait.joinable()) wait.join();
    }
    bool stopped = false;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (devices_->started(i)) continue;
        stopped = true;
        upgrades_[i] = {targets_[i], UpgradeResult::NotStarted, -1, "not started: interrupted", 0};
    }
    return stopped;
}

}  // namespace kweave::fleet
