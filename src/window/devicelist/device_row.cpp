#include "device_row.h"

#include <QTableWidget>

#include "device_text.h"

namespace kweave::scanpage {

DeviceRowTexts deviceRowTexts(const DeviceEntry& entry) {
    return DeviceRowTexts{
        QString::number(entry.deviceId),
        ui::nameText(entry.name),
        QString::number(entry.groupId),
        ui::macText(entry.mac),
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
