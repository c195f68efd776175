#include "setup_ip_update.h"

#include <atomic>
#include <cstring>

#include "devicelink.h"
#include "diagnostics.h"
#include "gui_post.h"

namespace kweave::setup {

namespace {

constexpr uint8_t kBroadcast[4] = {255, 255, 255, 255};
constexpr int kRebootWaitSteps = 4;
std::atomic<int> rebootStepMs{500};

}  // namespace

void setRebootWaitStepMs(int ms) { rebootStepMs = ms < 0 ? 0 : ms; }
int rebootWaitStepMs() { return rebootStepMs; }

QStringList sendIpUpdate(const IpUpdateRequest& request) {
    QStringList failures;
    bool ipChanged = false;
    if (std::memcmp(request.config, request.shownConfig, 12) != 0) {
        diagPrintf("ip change!!!\n");
        if (IptvRxSetIpAddress(kBroadcast, request.config, request.mac) < 0) {
            diagPrintf("IptvRxSetIpAddress error\n");
            failures << QStringLiteral("IP address not set (IptvRxSetIpAddress)");
        } else {
            ipChanged = true;
        }
    }
    if (request.dhcp != request.shownDhcp && IptvRxSetDhcpMode(kBroadcast, request.dhcp, request.mac) < 0) {
        diagPrintf("IptvRxSetDhcpMode error\n");
        failures << QStringLiteral("DHCP mode not set (IptvRxSetDhcpMode)");
    }
    if (ipChanged) {
        diagPrintf("ready to reboot !!!!!!\n");
        if (IptvRxReboot(kBroadcast, request.mac) < 0) {
            diagPrintf("reboot is failed\n");
            failures << QStringLiteral("Reboot not done (IptvRxReboot)");
        } else {
            // Give the device time to go down before the operator acts again;
            // the window keeps repainting meanwhile.
            for (int step = 0; step < kRebootWaitSteps; ++step)
                ui::pauseWithEvents(rebootStepMs);
        }
    }
    return failures;
}

}  // namespace kweave::setup
