/*
 * Stores a device's entry in the device table of its kind, at the slot that holds the same MAC.
 */
#include "store_device_entry.h"

#include "device_lookup.h"

namespace kweave::setup {

void storeDeviceEntry(int kind, int index, const DeviceEntry& entry) {
    DeviceArray table{};
    IptvGetDeviceArray(kind, &table);
    int slot = -1;
    // The index is used only when it is in range and still holds this MAC. Otherwise the table is
    // searched, and a missing device gives -1, so nothing is written.
    if (index >= 0 && index < table.entryCount && core::hasMac(table.items[index], entry.mac)) slot = index;
    else slot = core::indexOfMac(table, entry.mac);
    IptvFreeDeviceArray(&table);
    if (slot >= 0) IptvUpdateDeviceInfo(kind, slot, &entry);
}

}  // namespace kweave::setup
