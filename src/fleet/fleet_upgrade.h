// The same image into many devices, several at a time: each target is
// first asked who answers at its address, then takes the image, and its
// verdict is kept in target order. Workers only publish where they are; the
// caller shows progress from its own thread meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devicelink.h"
#include "link_context.h"
#include "parallel_devices.h"
#include "pc_subnet.h"

namespace kweave::fleet {

enum class UpgradeResult { Upgraded, Failed, Skipped, NotStarted };

struct DeviceUpgrade {
    DeviceEntry device{};
    UpgradeResult result = UpgradeResult::NotStarted;
    int status = -1;      // the upload status, when an upload ran
    std::string message;  // the outcome in words
    double seconds = 0;
};

const char* resultWord(UpgradeResult result);    // "upgraded", "failed", "skipped", "not-started"
const char* firmwareTypeWord(int firmwareType);  // "tx", "encoder", "rx"

// Where one device's upgrade is, written by its worker.
struct UpgradeLive {
    enum class Phase { Waiting, Checking, Uploading, Ended };
    // Ended is stored after the device's DeviceUpgrade is complete.
    std::atomic<Phase> phase{Phase::Waiting};
    UploadProgress upload;  // while Uploading
};

struct UpgradeJob {
    int firmwareType = 0;  // a FirmwareType
    const std::vector<uint8_t>* image = nullptr;
    int parallel = 1;
    std::function<LinkContext*(const DeviceEntry&)> linkOf;  // the link each target is talked to through
    std::function<PcSubnet(const DeviceEntry&)> subnetOf;    // the subnet each target is judged against
    std::function<bool()> stopStarting;                      // once true, no further device starts
};

// Up to job.parallel devices take their image at once, started in target
// order. With more than one at a time, a device writing its flash no longer
// holds a place; with one, each device goes from start to verdict before
// the next.
class FleetUpgrade {
public:
    FleetUpgrade(const std::vector<DeviceEntry>& targets, UpgradeJob job);
    ~FleetUpgrade();
    FleetUpgrade(const FleetUpgrade&) = delete;
    FleetUpgrade& operator=(const FleetUpgrade&) = delete;

    // Some device started has not reached its verdict yet, or more may start.
    bool underWay() const;
    const std::vector<UpgradeLive>& live() const { return live_; }
    // A device's entry is complete once its live phase is Ended.
    const std::vector<DeviceUpgrade>& upgrades() const { return upgrades_; }

    // Waits for every device; those never started are marked not started.
    // True when the stop kept some from starting.
    bool finish();

private:
    void upgradeOne(size_t index);
    void upgradeUntilSent(size_t index);

    const std::vector<DeviceEntry>& targets_;
    UpgradeJob job_;
    std::vector<DeviceUpgrade> upgrades_;
    std::vector<UpgradeLive> live_;
    std::vector<std::thread> flashWaits_;
    std::unique_ptr<ParallelDevices> devices_;  // last: its workers use everything above
};

}  // namespace kweave::fleet
