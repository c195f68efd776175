/*
 * Finds devices by MAC in vectors, raw arrays or the live device table. Each search returns the
 * first match, or nullptr or -1 when nothing matches. The table searches fetch the table, search
 * it and free it again, so the index they return refers to the table as it was at that moment.
 */
#include "device_lookup.h"

#include <cstring>

#include "mac_text.h"

namespace kweave::core {

bool hasMac(const DeviceEntry& device, const uint8_t mac[6]) {
    return std::memcmp(device.mac, mac, sizeof device.mac) == 0;
}

const DeviceEntry* findByMac(const std::vector<DeviceEntry>& entries, const uint8_t mac[6]) {
    const int index = indexOfMac(entries.data(), static_cast<int>(entries.size()), mac);
    // A null pointer when no entry matches; otherwise the pointer is good only while the vector
    // keeps its storage.
    return index < 0 ? nullptr : &entries[static_cast<size_t>(index)];
}

DeviceEntry* findByMac(std::vector<DeviceEntry>& entries, int kind, const uint8_t mac[6]) {
    for (DeviceEntry& device : entries) {
        // Also requires the kind, so a Tx and an Rx that share a MAC are told apart.
        if (device.kind == kind && hasMac(device, mac)) return &device;
    }
    return nullptr;
}

int indexOfMac(const DeviceEntry* entries, int count, const uint8_t mac[6]) {
    for (int i = 0; i < count; ++i) {
        if (hasMac(entries[i], mac)) return i;
    }
    return -1;
}

int indexOfMac(const DeviceArray& devices, const uint8_t mac[6]) {
    return indexOfMac(devices.items, devices.entryCount, mac);
}

int indexOfMacText(const DeviceEntry* entries, int count, std::string_view mac) {
    for (int i = 0; i < count; ++i) {
        // Exact text match against macText, so the text must be formatted the same way.
        if (macText(entries[i].mac) == mac) return i;
    }
    return -1;
}

int indexOfMacText(const DeviceArray& devices, std::string_view mac) {
    return indexOfMacText(devices.items, devices.entryCount, mac);
}

namespace {

template <class Find>
int inTable(int kind, const Find& find) {
    DeviceArray table{};
    IptvGetDeviceArray(kind, &table);
    // Only an index leaves here, because the table is freed right after the search.
    const int found = find(table);
    IptvFreeDeviceArray(&table);
    return found;
}

}  // namespace

int tableIndexOfMac(int kind, const uint8_t mac[6]) {
    return inTable(kind, [mac](const DeviceArray& table) { return indexOfMac(table, mac); });
}

int tableIndexOfMacText(int kind, std::string_view mac) {
    return inTable(kind, [mac](const DeviceArray& table) { return indexOfMacText(table, mac); });
}

}  // namespace kweave::core
