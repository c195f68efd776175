// Devices are found by their MAC, never by position: the device table is
// sorted at the end of every scan while lists keep their own order, so an
// index taken from one list or one moment names another device elsewhere.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "devicelink.h"

namespace kweave::core {

// Whether the device has this MAC.
bool hasMac(const DeviceEntry& device, const uint8_t mac[6]);

// The first entry with this MAC (of this kind, when one is given); null
// when none has it.
const DeviceEntry* findByMac(const std::vector<DeviceEntry>& entries, const uint8_t mac[6]);
DeviceEntry* findByMac(std::vector<DeviceEntry>& entries, int kind, const uint8_t mac[6]);

// Index of the first entry with this MAC among count entries; -1 when none.
int indexOfMac(const DeviceEntry* entries, int count, const uint8_t mac[6]);
int indexOfMac(const DeviceArray& devices, const uint8_t mac[6]);

// By the MAC's text (see macText): a list row or a mode holds the MAC as
// text, and only the exact text names the device ("0a0b..." names none).
int indexOfMacText(const DeviceEntry* entries, int count, std::string_view mac);
int indexOfMacText(const DeviceArray& devices, std::string_view mac);

// The same in the device table of kind (DeviceKindTx or DeviceKindRx), now.
int tableIndexOfMac(int kind, const uint8_t mac[6]);
int tableIndexOfMacText(int kind, std::string_view mac);

}  // namespace kweave::core
