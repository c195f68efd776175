// What kweave watch shows of one device, read once per refresh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_probe.h"
#include "device_status.h"
#include "text_table.h"

namespace kweave::cli {

// The device's status, and whether it answered at all.
struct WatchState : core::DeviceStatus {
    Reach reach = Reach::Answered;

    bool operator==(const WatchState&) const = default;
};

// One refresh by IP. A device that does not answer the link request is
// unreachable for this refresh.
WatchState pollDevice(const DeviceEntry& device);

// How the transmitter a receiver shows is named: by the scan's name for
// that address when the scan found it.
class TransmitterNames {
public:
    explicit TransmitterNames(const std::vector<DeviceEntry>& devices);
    std::string label(const Ipv4Bytes& address) const;  // "Tx-01 Lobby (192.168.1.20)", "none"
    std::optional<std::string> name(const Ipv4Bytes& address) const;
    size_t widestLabel() const;

private:
    std::vector<DeviceEntry> transmitters_;
};

TableRow watchHeader();
// Before the first refresh, every value reads "-----".
TableRow watchCells(const DeviceEntry& device, const std::optional<WatchState>& state, const TransmitterNames& names);
// The widest each column can get, so a redrawn row never shifts the table.
std::vector<size_t> watchWidths(const std::vector<DeviceEntry>& devices, const TransmitterNames& names);

std::string watchJson(const std::string& time, const DeviceEntry& device, const WatchState& state,
                      const TransmitterNames& names);

}  // namespace kweave::cli
