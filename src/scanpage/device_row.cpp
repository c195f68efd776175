/*
 * Turns a DeviceEntry from the device database into the four texts of a list row (device ID, name,
 * group ID, MAC) and writes them into columns 0 to 3 of a report list. insertDeviceRow does both
 * steps for one entry. deviceListColumns sizes those same four columns for a Tx or an Rx list.
 */
#include "device_row.h"

#include <QTableWidget>

#include "text_helpers.h"

namespace kweave::scanpage {

// Twelve uppercase hex digits with no separators; databaseIndexOfMac compares row text against
// this same form.
QString macText(const uint8_t mac[6]) {
    return QString::asprintf("%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

DeviceRowTexts deviceRowTexts(const DeviceEntry& entry) {
    // The fixed-size name bytes are decoded as UTF-8, with the field's size passed as the length
    // bound.
    const std::u16string name =
        utf8ToWide(reinterpret_cast<const char*>(entry.name), sizeof entry.name);
    return DeviceRowTexts{
        QString::number(entry.deviceId),
        QString::fromStdU16String(name),
        QString::number(entry.groupId),
        macText(entry.mac),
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
    row = ui::insertReportRow(list, row, texts.deviceId);
    setDeviceRowTexts(list, row, texts);
    return row;
}

std::vector<ui::ReportColumn> deviceListColumns(DeviceListKind kind, int clientWidth) {
    // The third column takes whatever integer division leaves, so the widths add up to the client
    // width. Example: 505 gives tenth 50; Tx widths are 0, 300, 205, 0 and Rx widths are 100, 200,
    // 205, 0.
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

}  // namespace kweave::scanpage
