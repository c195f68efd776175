/*
 * Sends a receiver's new IP configuration and DHCP mode to the broadcast address, identifying the
 * device by its MAC, and reboots it when the new address was taken. Each value is sent only when
 * it differs from the one shown. A failure adds a message and does not stop the remaining sends.
 * After a successful reboot it waits a fixed number of steps for the device to go down, and ends
 * early once keepGoing says stop.
 */
#include "setup_ip_update.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "devicelink.h"
#include "diagnostics.h"
#include "network_settings.h"

namespace kweave::setup {

namespace {

constexpr const uint8_t* kBroadcast = kweave::kLimitedBroadcast.data();
// The full wait is kRebootWaitSteps times the step length; by default 4 × 500 ms = 2 s.
constexpr int kRebootWaitSteps = 4;
// Atomic, so the step length can be changed while a worker reads it.
std::atomic<int> rebootStepMs{500};

// Sleeps ms in short slices; false when keepGoing said stop.
bool sleepUnlessStopped(int ms, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        // A null keepGoing never stops the sleep; otherwise it is checked about every 10 ms.
        if (keepGoing && !keepGoing())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

// A negative value is stored as 0, which ends each wait step at once.
void setRebootWaitStepMs(int ms) { rebootStepMs = ms < 0 ? 0 : ms; }
int rebootWaitStepMs() { return rebootStepMs; }

IpUpdateResult sendIpUpdate(const IpUpdateRequest& request, const std::function<bool()>& keepGoing) {
    IpUpdateResult result;
    // Compares all 12 bytes, so a change to any one of address, netmask or gateway resends the
    // whole configuration.
    if (std::memcmp(request.config, request.shownConfig, 12) != 0) {
        diagPrintf("ip change!!!\n");
        if (IptvRxSetIpAddress(kBroadcast, request.config, request.mac) < 0) {
            diagPrintf("IptvRxSetIpAddress error\n");
            result.failures << QStringLiteral("The IP address, netmask and gateway were not set.");
        } else {
            result.addressTaken = true;
        }
    }
    // The DHCP mode is sent whether or not the address send succeeded.
    if (request.dhcp != request.shownDhcp && IptvRxSetDhcpMode(kBroadcast, request.dhcp, request.mac) < 0) {
        diagPrintf("IptvRxSetDhcpMode error\n");
        result.failures << QStringLiteral("The DHCP setting was not changed.");
    }
    // Only a taken address leads to a reboot; a DHCP change on its own does not.
    if (result.addressTaken) {
        diagPrintf("ready to reboot !!!!!!\n");
        if (IptvRxReboot(kBroadcast, request.mac) < 0) {
            diagPrintf("reboot is failed\n");
            result.failures << QStringLiteral("The device did not restart, so the new IP address is not in use yet.");
        } else {
            // Give the device time to go down before the operator acts again.
            for (int step = 0; step < kRebootWaitSteps; ++step) {
                // A stop ends the whole wait, not only the current step.
                if (!sleepUnlessStopped(rebootStepMs, keepGoing))
                    break;
            }
        }
    }
    return result;
}

}  // namespace kweave::setup
