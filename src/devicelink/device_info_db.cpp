// The process-wide device information database: one array of transmitters,
// one of receivers, one lock for both.
#include <cstring>
#include <mutex>
#include <new>

#include "device_info_db.h"
#include "devicelink.h"
#include "diagnostics.h"

namespace {

struct DeviceInfoDb {
    DeviceArray txDevices;
    DeviceArray rxDevices;
    std::mutex deviceInfoDbMutex;
    bool initialised = false;
};

DeviceInfoDb& db() {
    static DeviceInfoDb instance;
    return instance;
}

DeviceArray& arrayOf(int kind) { return kind != 0 ? db().txDevices : db().rxDevices; }

bool contains(const DeviceArray& array, const DeviceEntry& entry) {
    for (int i = 0; i < array.entryCount; ++i) {
        if (std::memcmp(&array.items[i], &entry, sizeof entry) == 0) return true;
    }
    return false;
}

}  // namespace

namespace kweave {

void sortDeviceInfoDb() {
    std::lock_guard lock(db().deviceInfoDbMutex);
    DeviceArraySort(&db().txDevices);
    DeviceArraySort(&db().rxDevices);
}

}  // namespace kweave

void IptvInitDeviceInfoDb() {
    std::lock_guard lock(db().deviceInfoDbMutex);
    db().initialised = true;
}

void IptvAddDiscoveredDevice(const CommandReply* reply) {
    DeviceEntry entry;
    if (DecodeDiscoveryReply(reply, &entry) != 0) return;
    std::lock_guard lock(db().deviceInfoDbMutex);
    DeviceArray& array = arrayOf(entry.kind);
    if (!contains(array, entry)) DeviceArrayAppend(&array, &entry);
}

void IptvGetDeviceArray(int kind, DeviceArray* dest) {
    if (dest == nullptr) return;
    std::lock_guard lock(db().deviceInfoDbMutex);
    const DeviceArray& source = arrayOf(kind);
    if (source.entryCount <= 0) return;
    auto* items = new (std::nothrow) DeviceEntry[source.entryCount];
    if (items == nullptr) return;
    std::memcpy(items, source.items, sizeof(DeviceEntry) * source.entryCount);
    dest->items = items;
    dest->entryCount = source.entryCount;
    dest->capacity = source.entryCount;
}

void IptvClearDeviceArray(int kind) {
    std::lock_guard lock(db().deviceInfoDbMutex);
    IptvFreeDeviceArray(&arrayOf(kind));
}

void IptvUpdateDeviceInfo(int kind, int index, const DeviceEntry* entry) {
    if (entry == nullptr) return;
    std::lock_guard lock(db().deviceInfoDbMutex);
    DeviceArray& array = arrayOf(kind);
    if (index < 0 || index >= array.entryCount) return;
    kweave::diagPrintf("IptvUpdateDeviceInfo tx:%d, index:%d \n", kind != 0 ? 1 : 0, index);
    array.items[index] = *entry;
}
