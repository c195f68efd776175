// Keeps the scan page's rows in step with changes made to devices behind
// its back: a setup page or Setup Ip writes what it sent into the device
// table, and the rows must show it too, or the next Update would send the
// old value back.
#pragma once

#include <QString>

#include <vector>

#include "devicelink.h"

class QTableWidget;

namespace kweave::scanpage {

// Row of list whose MAC cell is mac, or -1.
int rowOfMac(const QTableWidget& list, const QString& mac);

struct DeviceTableSnapshot {
    std::vector<DeviceEntry> tx;
    std::vector<DeviceEntry> rx;
};

DeviceTableSnapshot takeDeviceTableSnapshot();

// For every device whose name, group ID or device ID in the table differs
// from before, the rows with its MAC show the table's value now.
void showDeviceTableChanges(const DeviceTableSnapshot& before, QTableWidget& txList, QTableWidget& rxList);

}  // namespace kweave::scanpage
