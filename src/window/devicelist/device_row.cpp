/*
 * Turns a device-database entry into the four texts of a list row and puts them into the cells.
 * fillFromDatabase takes a copy of one kind's devices, inserts a row per entry, prints diagnostic
 * lines and frees the copy. deviceListColumns divides the client width into tenths for the visible
 * columns.
 */
#include "device_row.h"

#include <QTableWidget>

#include <cstring>
#include <string>

#include "device_text.h"
#include "diagnostics.h"

namespace kweave::devicelist {

DeviceRowTexts deviceRowTexts(const DeviceEntry& entry) {
    return DeviceRowTexts{
        QString::number(entry.deviceId),
        devicelist::nameText(entry.name),
        QString::number(entry.groupId),
        devicelist::macText(entry.mac),
    };
}

void setDeviceRowTexts(QTableWidget& list, int row, const DeviceRowTexts& texts) {
    ui::setReportText(list, row, 0, texts.deviceId);
    ui::setReportText(list, row, 1, texts.name);
    ui::setReportText(list, row, 2, texts.groupId);
    ui::setReportText(list, row, 3, texts.mac);
}

int insertDeviceRow(QTableWidget& list, int row, const DeviceEntry& entry) {
    const DeviceRowTexts texts = deviceRowTexts(entry);
    // insertReportRow may move an out-of-range row to the end, so the four cells are set on the
    // row it returns.
    row = ui::insertReportRow(list, row, texts.deviceId);
    setDeviceRowTexts(list, row, texts);
    return row;
}

int deviceKindOf(DeviceListKind kind) { return kind == DeviceListKind::Tx ? DeviceKindTx : DeviceKindRx; }

void fillFromDatabase(QTableWidget& list, DeviceListKind kind, const char* macLine, const char* countLine) {
    DeviceArray copy;
    // The copy is freed by IptvFreeDeviceArray after the loop, which has no early exit.
    IptvGetDeviceArray(deviceKindOf(kind), &copy);
    for (int i = 0; i < copy.entryCount; ++i) {
        const DeviceEntry& entry = copy.items[i];
        // Inserting at index i keeps the database order.
        insertDeviceRow(list, i, entry);
        // The name as the device keeps it, its bytes up to the first zero.
        const std::string name(reinterpret_cast<const char*>(entry.name),
                               strnlen(reinterpret_cast<const char*>(entry.name), sizeof entry.name));
        diagPrintf(macLine, macText(entry.mac).utf16());
        diagPrintf(countLine, copy.entryCount, i, name.c_str());
        diagPrintf("DeviceIp: %u.%u.%u.%u\n", entry.ipAddress[0], entry.ipAddress[1], entry.ipAddress[2],
                   entry.ipAddress[3]);
    }
    IptvFreeDeviceArray(&copy);
}

std::vector<ui::ReportColumn> deviceListColumns(DeviceListKind kind, int clientWidth) {
    // Example: a clientWidth of 405 gives tenth 40 and groupWidth 405 - 240 = 165. Tx then shows
    // 240 + 165 and Rx 80 + 160 + 165, so the rounding remainder goes to the group column and the
    // visible widths fill the whole width.
    const int tenth = clientWidth / 10;
    const int groupWidth = clientWidth - tenth * 6;
    if (kind == DeviceListKind::Tx) {
        return {
            {QStringLiteral("TX ID"), 0, Qt::AlignHCenter},
            {QStringLiteral("Name"), tenth * 6, Qt::AlignHCenter},
            {QStringLiteral("TX ID"), groupWidth, Qt::AlignHCenter},
            {QStringLiteral("Mac"), 0, Qt::AlignLeft},
        };
    }
    return {
        {QStringLiteral("RX ID"), tenth * 2, Qt::AlignHCenter},
        {QStringLiteral("Name"), tenth * 4, Qt::AlignHCenter},
        {QStringLiteral("TX Connected"), groupWidth, Qt::AlignHCenter},
        {QStringLiteral("Mac"), 0, Qt::AlignLeft},
    };
}

void setupDeviceList(QTableWidget& list, DeviceListKind kind) {
    ui::setupReportList(list, deviceListColumns(kind, ui::reportClientWidth(list)));
}

}  // namespace kweave::devicelist
