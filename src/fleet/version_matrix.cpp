/*
 * Probes each device and, when it answered, reads its firmware texts, then summarizes one column
 * across the fleet. A transmitter has Tx and Encoder columns, a receiver only Rx. A record counts
 * in a column only when it belongs there and its value was read. The common version is the one
 * seen most often, or none on a tie.
 */
#include "version_matrix.h"

#include "fleet_scan.h"
#include "inventory_read.h"

namespace kweave::fleet {

const std::optional<std::string>& VersionRecord::value(VersionColumn column) const {
    switch (column) {
        case VersionColumn::Tx: return tx;
        case VersionColumn::Encoder: return encoder;
        case VersionColumn::Rx: return rx;
    }
    // Reached only for a column value outside the three; rx is returned so a reference can still
    // be given.
    return rx;
}

bool VersionRecord::belongs(VersionColumn column) const {
    return isTransmitter(device) ? column != VersionColumn::Rx : column == VersionColumn::Rx;
}

// A transmitter counts as read only when both its Tx and Encoder texts came back.
bool VersionRecord::read() const { return isTransmitter(device) ? tx && encoder : rx.has_value(); }

std::string VersionRecord::status() const {
    // A device that answered the probe but gave no versions is reported as unreachable; otherwise
    // the probe's reach word stands.
    if (probe.reach == Reach::Answered && !read()) return "unreachable";
    return reachWord(probe.reach);
}

ColumnSummary summarize(const std::vector<VersionRecord>& records, VersionColumn column) {
    ColumnSummary summary;
    for (const VersionRecord& record : records) {
        const auto& version = record.value(column);
        if (!record.belongs(column) || !version) continue;
        ++summary.counts[*version];
        ++summary.read;
    }
    // A higher count clears an earlier tie, and an equal count sets it again: counts 3 and 3 leave
    // common empty, while 3, 3 and 5 make the version with 5 common.
    int best = 0;
    bool tie = false;
    for (const auto& [version, count] : summary.counts) {
        if (count > best) {
            best = count;
            summary.common = version;
            tie = false;
        } else if (count == best) {
            tie = true;
        }
    }
    if (tie) summary.common.reset();
    return summary;
}

VersionRecord readVersions(const DeviceEntry& device, const PcSubnet& subnet) {
    VersionRecord record;
    record.device = device;
    record.probe = probeDevice(device, subnet);
    // Versions are read only from a device that answered the probe; any other device keeps empty
    // versions.
    if (record.probe.reach != Reach::Answered) return record;
    readFirmwareTexts(device, record.tx, record.encoder, record.rx);
    return record;
}

const char* columnTitle(VersionColumn column) {
    switch (column) {
        case VersionColumn::Tx: return "Tx firmware";
        case VersionColumn::Encoder: return "Encoder firmware";
        case VersionColumn::Rx: return "Rx firmware";
    }
    return "";
}

const char* columnKey(VersionColumn column) {
    switch (column) {
        case VersionColumn::Tx: return "txFirmware";
        case VersionColumn::Encoder: return "encoderFirmware";
        case VersionColumn::Rx: return "rxFirmware";
    }
    return "";
}

}  // namespace kweave::fleet
