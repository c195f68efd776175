// The device information database of a link: one array of transmitters, one
// of receivers, one lock for both. The Iptv… calls use the default link's.
#include <cstring>
#include <mutex>
#include <new>

#include "devicelink.h"
#include "link_context.h"

namespace kweave {
namespace {

// Any nonzero kind selects the transmitters and only 0 selects the receivers.
DeviceArray& arrayOf(DeviceInfoDb& db, int kind) { return kind != 0 ? db.txDevices : db.rxDevices; }

DeviceInfoDb& currentDb() { return currentLinkContext().devices; }

// Entries are compared as whole records, byte for byte. Only an exact duplicate is skipped, so the
// same device with a changed name is appended again. This check is a linear scan on each add.
bool contains(const DeviceArray& array, const DeviceEntry& entry) {
    for (int i = 0; i < array.entryCount; ++i) {
        if (std::memcmp(&array.items[i], &entry, sizeof entry) == 0) return true;
    }
    return false;
}

}  // namespace

void sortDeviceInfoDb(DeviceInfoDb& db) {
    std::lock_guard lock(db.mutex);
    DeviceArraySort(&db.txDevices);
    DeviceArraySort(&db.rxDevices);
}

void addDiscoveredDevice(LinkContext& link, const CommandReply* reply) {
    DeviceEntry entry;
    // Decoding happens before the lock is taken. A reply that does not decode is dropped without
    // trace.
    if (DecodeDiscoveryReply(reply, &entry) != 0) return;
    std::lock_guard lock(link.devices.mutex);
    DeviceArray& array = arrayOf(link.devices, entry.kind);
    // A failed append leaves the array unchanged and is not reported.
    if (!contains(array, entry)) DeviceArrayAppend(&array, &entry);
}

}  // namespace kweave

using kweave::arrayOf;
using kweave::currentDb;

void IptvInitDeviceInfoDb() {
    std::lock_guard lock(currentDb().mutex);
    // Only the flag is set; the arrays are left as they are.
    currentDb().initialised = true;
}

void IptvAddDiscoveredDevice(const CommandReply* reply) {
    kweave::addDiscoveredDevice(kweave::currentLinkContext(), reply);
}

void IptvGetDeviceArray(int kind, DeviceArray* dest) {
    if (dest == nullptr) return;
    std::lock_guard lock(currentDb().mutex);
    const DeviceArray& source = arrayOf(currentDb(), kind);
    // When the source is empty, or the allocation fails, dest is left untouched. Any storage dest
    // already holds is never freed here.
    if (source.entryCount <= 0) return;
    auto* items = new (std::nothrow) DeviceEntry[source.entryCount];
    if (items == nullptr) return;
    std::memcpy(items, source.items, sizeof(DeviceEntry) * source.entryCount);
    dest->items = items;
    dest->entryCount = source.entryCount;
    // The copy is sized exactly to the count and belongs to the caller, who releases it with
    // IptvFreeDeviceArray.
    dest->capacity = source.entryCount;
}

void IptvClearDeviceArray(int kind) {
    std::lock_guard lock(currentDb().mutex);
    // After this the array is empty, and the next append allocates 16 entries again.
    IptvFreeDeviceArray(&arrayOf(currentDb(), kind));
}

void IptvUpdateDeviceInfo(int kind, int index, const DeviceEntry* entry) {
    if (entry == nullptr) return;
    kweave::LinkContext& link = kweave::currentLinkContext();
    std::lock_guard lock(link.devices.mutex);
    DeviceArray& array = arrayOf(link.devices, kind);
    if (index < 0 || index >= array.entryCount) return;
    kweave::linkPrintf(link, "IptvUpdateDeviceInfo tx:%d, index:%d \n", kind != 0 ? 1 : 0, index);
    // The whole entry is replaced and the array is not re-sorted.
    array.items[index] = *entry;
}
