/*
 * Compares each list row, matched by its MAC column, with the device table's texts for that MAC,
 * and records the device ID, name and group ID cells that differ; restorePendingEdits writes those
 * cells back into the rows that carry the MAC once the list has been rebuilt.
 */
#include "pending_edits.h"

#include "device_row.h"
#include "editable_device_list.h"
#include "report_list.h"

namespace kweave::scanpage {

using devicelist::DeviceRowTexts;
using namespace devicelist::columns;

namespace {

constexpr int kEditableColumns[] = {kDeviceIdColumn, kNameColumn, kGroupIdColumn};

QString shown(const DeviceRowTexts& texts, int column) {
    switch (column) {
        case kDeviceIdColumn: return texts.deviceId;
        case kNameColumn: return texts.name;
        default: return texts.groupId;
    }
}

}  // namespace

PendingEdits pendingEdits(const QTableWidget& list, const std::vector<DeviceEntry>& table) {
    QHash<QString, DeviceRowTexts> devices;
    for (const DeviceEntry& entry : table) {
        const DeviceRowTexts texts = devicelist::deviceRowTexts(entry);
        // A MAC that appears twice in the table compares against its first entry.
        if (!devices.contains(texts.mac)) devices.insert(texts.mac, texts);
    }
    PendingEdits edits;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString mac = ui::reportText(list, row, kMacColumn);
        const auto device = devices.constFind(mac);
        // Rows for MACs the table lacks record nothing.
        if (device == devices.constEnd()) continue;
        for (int column : kEditableColumns) {
            // A name compares as the lists show it, so a name the device
            // holds with broken bytes is no edit.
            const QString cell = ui::reportText(list, row, column);
            // A later row with the same MAC overwrites the same slot.
            if (cell != shown(*device, column)) edits[mac][static_cast<size_t>(column)] = cell;
        }
    }
    return edits;
}

void restorePendingEdits(QTableWidget& list, const PendingEdits& edits) {
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto found = edits.constFind(ui::reportText(list, row, kMacColumn));
        if (found == edits.constEnd()) continue;
        for (int column : kEditableColumns) {
            // Cells that matched the table stay unset and keep the rebuilt row's text.
            if (const std::optional<QString>& cell = (*found)[static_cast<size_t>(column)])
                ui::setReportText(list, row, column, *cell);
        }
    }
}

}  // namespace kweave::scanpage
