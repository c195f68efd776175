// A device's live state as kweave watch and the service read it: the
// settings table's live settings by IP, and whether the device answered.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device_probe.h"
#include "setting_view.h"

namespace kweave::fleet {

struct LiveState {
    Reach reach = Reach::Answered;
    ReadValues values;

    bool operator==(const LiveState&) const = default;
};

// One read by IP of the settings in order, each only when the one before
// answered. A device that does not answer the first is unreachable for now.
LiveState readLiveState(const DeviceEntry& device, std::span<const core::SettingId> order);

// How an address a device reports (the transmitter a receiver shows) is
// named: by the scan's name for that address when the scan found it.
class TransmitterNames {
public:
    explicit TransmitterNames(const std::vector<DeviceEntry>& devices);
    std::string label(const Ipv4Bytes& address) const;  // "Tx-01 Lobby (192.168.1.20)", "none"
    std::optional<std::string> name(const Ipv4Bytes& address) const;
    // Every label an address can get, for the widest one.
    std::vector<std::string> labels() const;

private:
    std::vector<DeviceEntry> transmitters_;
};

// The address an Address setting holds.
Ipv4Bytes addressOf(const core::SettingValue& value);

}  // namespace kweave::fleet
