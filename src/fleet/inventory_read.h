// What kweave inventory learns about one device after the scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device_probe.h"
#include "setting_view.h"

namespace kweave::fleet {

struct InventoryRecord {
    DeviceEntry device{};
    ProbeResult probe;
    // Unread values stay empty.
    std::optional<std::string> txFirmware;       // Tx only
    std::optional<std::string> encoderFirmware;  // Tx only
    std::optional<std::string> rxFirmware;       // Rx only
    ReadValues values;                           // of core::inventorySettings()

    // Every value its way of reaching the device offers was read: all of
    // them by IP, addresses and DHCP by MAC.
    bool complete() const;
    // "ok", "incomplete", or the probe's word.
    std::string status() const;
};

// By IP when the device itself answers at its address; by MAC (addresses
// and DHCP only) when it is outside the PC's subnet or another device
// answers there; nothing more when it does not answer at all.
InventoryRecord readInventory(const DeviceEntry& device, const PcSubnet& subnet);

// The firmware version texts a device reports by IP: a transmitter's own
// and its encoder's, or a receiver's. Untouched when the device does not answer.
void readFirmwareTexts(const DeviceEntry& device, std::optional<std::string>& tx, std::optional<std::string>& encoder,
                       std::optional<std::string>& rx);

// The 32-byte NUL-padded version field as printable text.
std::string versionText(const uint8_t* field);

}  // namespace kweave::fleet
