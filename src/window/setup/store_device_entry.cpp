#include "store_device_entry.h"

#include <cstring>

#include "device_lookup.h"

namespace kweave::setup {

void storeDeviceEntry(int kind, int index, const DeviceEntry& entry) {
    DeviceArray table{};
    IptvGetDeviceArray(kind, &table);
    int slot = -1;
    if (index >= 0 && index < table.entryCount && std::memcmp(table.items[index].mac, entry.mac, sizeof entry.mac) == 0)
        slot = index;
    else
        slot = core::indexOfMac(table, entry.mac);
    IptvFreeDeviceArray(&table);
    if (slot >= 0)
        IptvUpdateDeviceInfo(kind, slot, &entry);
}

}  // namespace kweave::setup
