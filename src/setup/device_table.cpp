/*
 * Writes one changed entry back into the device link's table for a given kind, finding its slot by
 * MAC.
 */
#include "device_table.h"

#include <cstring>

namespace kweave::setup {

void storeDeviceEntry(int kind, int index, const DeviceEntry& entry) {
    DeviceArray table{};
    IptvGetDeviceArray(kind, &table);
    int slot = -1;
    auto sameDevice = [&entry](const DeviceEntry& other) {
        return std::memcmp(other.mac, entry.mac, sizeof entry.mac) == 0;
    };
    // The index is only a hint: it is used when that slot still holds the same MAC. Otherwise the
    // first entry with that MAC is used, and if none matches, nothing is written.
    if (index >= 0 && index < table.entryCount && sameDevice(table.items[index])) {
        slot = index;
    } else {
        for (int i = 0; i < table.entryCount && slot < 0; ++i) {
            if (sameDevice(table.items[i]))
                slot = i;
        }
    }
    IptvFreeDeviceArray(&table);
    if (slot >= 0)
        IptvUpdateDeviceInfo(kind, slot, &entry);
}

}  // namespace kweave::setup
