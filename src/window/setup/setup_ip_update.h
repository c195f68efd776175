// What the Setup Ip dialog's Update sends: the address change, the DHCP
// change and, after an accepted address change, the reboot, all by MAC.
#pragma once

#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kweave::setup {

struct IpUpdateRequest {
    const uint8_t* mac = nullptr;          // 6 bytes: the device addressed
    const uint8_t* config = nullptr;       // 12 bytes from the address fields
    const uint8_t* shownConfig = nullptr;  // 12 bytes last read from the device
    int dhcp = 0;                          // 1 when the DHCP box is checked
    int shownDhcp = 0;                     // DHCP mode last read from the device
};

struct IpUpdateResult {
    QStringList failures;  // one line per command that failed, naming its setting
    // The fixed address the device now answers at, when it took a new one.
    std::optional<std::array<uint8_t, 4>> newAddress;
};

// Sends what differs from what was read, in order: the address, the DHCP
// mode, then the reboot when the address was taken. After an accepted
// reboot it waits for the device to go down. Runs on a worker thread;
// keepGoing (when set) cuts the wait short.
IpUpdateResult sendIpUpdate(const IpUpdateRequest& request, const std::function<bool()>& keepGoing = {});

// The wait after a reboot runs in four steps of this many milliseconds
// (500 unless a test shortens it).
void setRebootWaitStepMs(int ms);
int rebootWaitStepMs();

}  // namespace kweave::setup
