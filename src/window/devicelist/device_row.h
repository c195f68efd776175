// The texts a device list shows for one device, and the columns of the Tx
// and Rx lists. Both pages and the scan tasks fill rows the same way.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "devicelink.h"
#include "report_list.h"

class QTableWidget;

namespace kweave::devicelist {

struct DeviceRowTexts {
    QString deviceId;  // "%d"
    QString name;      // the UTF-8 name field up to its first zero byte
    QString groupId;   // "%d"
    QString mac;       // twelve upper-case hexadecimal digits, no separators
};

DeviceRowTexts deviceRowTexts(const DeviceEntry& entry);

// Inserts a row at row (the end when row is out of range) holding the
// entry's texts in columns 0..3; returns the row.
int insertDeviceRow(QTableWidget& list, int row, const DeviceEntry& entry);

// Sets the four cells of an existing row.
void setDeviceRowTexts(QTableWidget& list, int row, const DeviceRowTexts& texts);

enum class DeviceListKind { Tx, Rx };

// The device kind of the device link (DeviceKindTx, DeviceKindRx).
int deviceKindOf(DeviceListKind kind);

// Appends a row for every device of kind in the device database, in its
// order, and prints for each its MAC (macLine, a %S), the count, its index
// and its name (countLine: %d, %d, %s) and its address.
void fillFromDatabase(QTableWidget& list, DeviceListKind kind, const char* macLine, const char* countLine);

// The four columns for a list whose client area is clientWidth pixels wide:
// Tx shows the name and the group ID ("TX ID"), Rx the device ID, the name
// and the group ID ("TX Connected"); the MAC column (and the Tx device ID)
// have width 0 and still keep their texts.
std::vector<ui::ReportColumn> deviceListColumns(DeviceListKind kind, int clientWidth);

// Removes all rows and columns and sets the list's columns and look.
void setupDeviceList(QTableWidget& list, DeviceListKind kind);

}  // namespace kweave::devicelist
