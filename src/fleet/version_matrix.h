// The firmware versions of a fleet side by side: per column (Tx firmware,
// encoder firmware, Rx firmware) the version most devices run, and the
// devices that differ from it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device_probe.h"

namespace kweave::fleet {

enum class VersionColumn { Tx, Encoder, Rx };
inline constexpr VersionColumn kVersionColumns[] = {VersionColumn::Tx, VersionColumn::Encoder, VersionColumn::Rx};

struct VersionRecord {
    DeviceEntry device{};
    ProbeResult probe;
    std::optional<std::string> tx, encoder, rx;  // read values; a Tx has the first two, an Rx the last

    const std::optional<std::string>& value(VersionColumn column) const;
    bool belongs(VersionColumn column) const;  // the column applies to this kind of device
    bool read() const;                         // every version of its kind was read
    // The probe's word; "unreachable" when the device answered who it is but
    // not with its versions.
    std::string status() const;
};

struct ColumnSummary {
    std::map<std::string, int> counts;  // version → devices running it
    int read = 0;                       // devices whose version was read
    // The version strictly more devices run than any other; none when two
    // or more tie (then every version of the column is odd).
    std::optional<std::string> common;

    bool isOdd(const std::optional<std::string>& version) const { return version && version != common; }
};

ColumnSummary summarize(const std::vector<VersionRecord>& records, VersionColumn column);

// By IP, after the device confirmed it is the one at its address.
VersionRecord readVersions(const DeviceEntry& device, const PcSubnet& subnet);

const char* columnTitle(VersionColumn column);  // "Tx firmware"
const char* columnKey(VersionColumn column);    // "txFirmware"

}  // namespace kweave::fleet
