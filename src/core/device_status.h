// A device's live state as the setup pages and kweave watch show it: link,
// video lock, HDCP and, for a receiver, the transmitter it shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kweave::core {

struct DeviceStatus {
    std::optional<int> link;                        // 1 up, 0 down
    std::optional<int> videoLock;                   // 1 locked
    std::optional<int> hdcp;                        // 1 on
    std::optional<std::array<uint8_t, 4>> txShown;  // receivers: the transmitter's address, 0.0.0.0 for none

    // Every value of the kind was read.
    bool complete(bool transmitter) const { return link && videoLock && hdcp && (transmitter || txShown); }
    bool operator==(const DeviceStatus&) const = default;
};

// One read by IP, in the order link, video lock, HDCP, then (receivers) the
// transmitter shown. Each is asked only when the one before answered: a
// device that fails one costs seconds per further request, and the values
// after it are left unread.
DeviceStatus readDeviceStatus(bool transmitter, const uint8_t address[4]);

}  // namespace kweave::core
