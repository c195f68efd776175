/*
 * Lets the scan page copy the Tx and Rx device tables before something else changes them, then
 * compare that copy with the tables afterwards. It rewrites the name, group ID and device ID cells
 * that changed. Devices are matched by MAC, first between snapshot and table, then between table
 * and list rows. A device missing from the snapshot is skipped. rowOfMac offers the same MAC
 * lookup for a single row.
 */
#include "device_table_changes.h"

#include <QTableWidget>

#include "device_lookup.h"
#include "device_row.h"
#include "editable_device_list.h"
#include "report_list.h"

namespace kweave::scanpage {

using namespace devicelist::columns;

namespace {

// The library fills copy and it must be freed, so its entries are copied into a vector first to
// outlive IptvFreeDeviceArray.
std::vector<DeviceEntry> copyOf(int kind) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    std::vector<DeviceEntry> entries(copy.items, copy.items + copy.entryCount);
    IptvFreeDeviceArray(&copy);
    return entries;
}

// Only fields whose text differs between the old and new entry are written. A cell the operator
// edited meanwhile keeps the edit unless that field changed in the table too. Every row with the
// MAC is updated, not only the first.
void showChanges(const std::vector<DeviceEntry>& before, const std::vector<DeviceEntry>& now, QTableWidget& list) {
    for (const DeviceEntry& entry : now) {
        const DeviceEntry* old = core::findByMac(before, entry.mac);
        if (!old) continue;
        const devicelist::DeviceRowTexts was = devicelist::deviceRowTexts(*old);
        const devicelist::DeviceRowTexts is = devicelist::deviceRowTexts(entry);
        for (int row = 0; row < list.rowCount(); ++row) {
            if (ui::reportText(list, row, kMacColumn) != is.mac) continue;
            if (is.name != was.name) ui::setReportText(list, row, kNameColumn, is.name);
            if (is.groupId != was.groupId) ui::setReportText(list, row, kGroupIdColumn, is.groupId);
            if (is.deviceId != was.deviceId) ui::setReportText(list, row, kDeviceIdColumn, is.deviceId);
        }
    }
}

}  // namespace

int rowOfMac(const QTableWidget& list, const QString& mac) {
    for (int row = 0; row < list.rowCount(); ++row) {
        if (ui::reportText(list, row, kMacColumn) == mac) return row;
    }
    return -1;
}

DeviceTableSnapshot takeDeviceTableSnapshot() { return {copyOf(DeviceKindTx), copyOf(DeviceKindRx)}; }

void showDeviceTableChanges(const DeviceTableSnapshot& before, QTableWidget& txList, QTableWidget& rxList) {
    showChanges(before.tx, copyOf(DeviceKindTx), txList);
    showChanges(before.rx, copyOf(DeviceKindRx), rxList);
}

}  // namespace kweave::scanpage
