/*
 * Turns scanned device entries into mode rows: splitByKind keeps scan order within each kind, and
 * each entry becomes one row of device ID, display name, group ID and MAC, all as text.
 */
#include "mode_live.h"

#include "mac_text.h"
#include "name_field.h"

namespace kweave::fleet {
namespace {

void addRows(const std::vector<DeviceEntry>& entries, ModeRows& rows) {
    for (const DeviceEntry& entry : entries) {
        rows.appendRow(std::to_string(entry.deviceId));
        // The index of the row just added; appendRow sets only its first cell.
        const int row = rows.rowCount() - 1;
        rows.setCellText(row, 1, core::nameFieldText(entry.name));
        rows.setCellText(row, 2, std::to_string(entry.groupId));
        rows.setCellText(row, 3, core::macText(entry.mac));
    }
}

}  // namespace

LiveDevices splitByKind(const std::vector<DeviceEntry>& devices) {
    LiveDevices live;
    // Any kind other than DeviceKindTx goes to the receivers.
    for (const DeviceEntry& device : devices) (device.kind == DeviceKindTx ? live.tx : live.rx).push_back(device);
    return live;
}

Mode modeFromDevices(const std::string& name, const LiveDevices& devices) {
    Mode mode;
    mode.name = name;
    addRows(devices.tx, mode.tx);
    addRows(devices.rx, mode.rx);
    return mode;
}

}  // namespace kweave::fleet
