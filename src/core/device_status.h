// A device's live state as the setup pages, kweave watch and inventory show
// it: link, video lock, HDCP and, for a receiver, the transmitter it shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "settings_table.h"

namespace kweave::core {

// The signal as the device reports it. A value that was not read stays
// unknown: a device that ignores its status requests is not a device whose
// link is down.
struct SignalState {
    std::optional<int> link;       // 1 up, 0 down
    std::optional<int> videoLock;  // 1 locked
    std::optional<int> hdcp;       // 1 on

    bool operator==(const SignalState&) const = default;
};

struct DeviceStatus : SignalState {
    std::optional<std::array<uint8_t, 4>> txShown;  // receivers: the transmitter's address, 0.0.0.0 for none

    // Every value of the kind was read.
    bool complete(bool transmitter) const { return link && videoLock && hdcp && (transmitter || txShown); }
    bool operator==(const DeviceStatus&) const = default;
};

// When one of the signal requests goes unanswered: leave the ones after it
// unread (a device that fails one costs seconds per further request), or
// ask every one regardless.
enum class AfterSilence { Stop, AskTheRest };

// Reads link, video lock and HDCP by IP, in that order.
SignalState readSignals(Family family, const uint8_t address[4], AfterSilence afterSilence);

// One read by IP, in the order link, video lock, HDCP, then (receivers) the
// transmitter shown. Each is asked only when the one before answered.
DeviceStatus readDeviceStatus(bool transmitter, const uint8_t address[4]);

}  // namespace kweave::core
