// DeviceArray: contiguous entries growing 16 at a time.
#include <algorithm>
#include <cstring>
#include <new>

#include "devicelink.h"

namespace {

// Name as 32 raw bytes, then group ID, then the address octets.
bool comesBefore(const DeviceEntry& a, const DeviceEntry& b) {
    if (const int byName = std::memcmp(a.name, b.name, kDeviceNameSize); byName != 0) return byName < 0;
    if (a.groupId != b.groupId) return a.groupId < b.groupId;
    return std::memcmp(a.ipAddress, b.ipAddress, 4) < 0;
}

}  // namespace

int DeviceArrayAppend(DeviceArray* array, const DeviceEntry* entry) {
    if (array->entryCount >= array->capacity) {
        const int grown = array->capacity + kDeviceArrayStep;
        auto* items = new (std::nothrow) DeviceEntry[grown];
        if (items == nullptr) return -1;  // the array stays as it was
        if (array->entryCount > 0) std::memcpy(items, array->items, sizeof(DeviceEntry) * array->entryCount);
        delete[] array->items;
        array->items = items;
        array->capacity = grown;
    }
    array->items[array->entryCount++] = *entry;
    return 0;
}

// A stable sort: entries equal in all keys stay in arrival order, and a
// building full of devices sorts in n log n.
void DeviceArraySort(DeviceArray* array) {
    if (array->items == nullptr || array->entryCount < 2) return;
    std::stable_sort(array->items, array->items + array->entryCount, comesBefore);
}

void IptvFreeDeviceArray(DeviceArray* array) {
    delete[] array->items;
    array->items = nullptr;
    array->entryCount = 0;
    array->capacity = 0;
}
