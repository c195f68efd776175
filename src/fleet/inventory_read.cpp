/*
 * Fills an InventoryRecord for one device by first probing it and then choosing how to read. When
 * the device itself answers, the firmware texts and inventory settings are read by IP. When it is
 * outside the subnet or another device answers, address and DHCP are read by MAC, and on no answer
 * nothing is read. complete() and status() then judge the record against what that route could
 * offer.
 */
#include "inventory_read.h"

#include <algorithm>
#include <string_view>

#include "device_name.h"
#include "fleet_scan.h"
#include "ip_change.h"
#include "setting_reads.h"

namespace kweave::fleet {
namespace {

using core::SettingId;

// What the by-MAC requests reach: every device understands the receiver
// family's address and DHCP requests.
constexpr SettingId kByMac[] = {SettingId::Ip, SettingId::Dhcp};

// Only values present in the MAC reply are stored and marked read with take(), so a missing
// address or DHCP answer leaves that setting unread and complete() false.
void readByMac(InventoryRecord& record) {
    std::array<uint8_t, 6> mac{};
    std::copy_n(record.device.mac, mac.size(), mac.begin());
    const core::IpConfigByMac read = core::readIpConfigByMac(mac);
    core::SettingValues& values = record.values.values;
    if (read.addresses) {
        std::copy(read.addresses->begin(), read.addresses->end(), values[SettingId::Ip].bytes.begin());
        record.values.take(SettingId::Ip);
    }
    if (read.dhcp) {
        values[SettingId::Dhcp].number = *read.dhcp;
        record.values.take(SettingId::Dhcp);
    }
}

// A setting that readable() rules out for this device counts as read, so it never holds the record
// incomplete.
bool everyRead(const InventoryRecord& record, std::span<const SettingId> settings) {
    return std::all_of(settings.begin(), settings.end(),
                       [&](SettingId id) { return !readable(id, record.device) || record.values.has(id); });
}

}  // namespace

bool InventoryRecord::complete() const {
    switch (probe.reach) {
        case Reach::Answered: {
            // A transmitter needs both its own and its encoder's version text, a receiver only its
            // own.
            const bool firmware = isTransmitter(device) ? txFirmware && encoderFirmware : rxFirmware.has_value();
            return firmware && everyRead(*this, core::inventorySettings());
        }
        case Reach::OutsideSubnet: return everyRead(*this, kByMac);
        case Reach::NoAnswer:
        // Neither reach can ever be complete, including OtherDevice even after a successful by-MAC
        // read.
        case Reach::OtherDevice: return false;
    }
    return false;
}

std::string InventoryRecord::status() const {
    if (probe.reach == Reach::Answered) return complete() ? "ok" : "incomplete";
    // An outside-subnet device missing any by-MAC value is "unreachable"; one with both values
    // falls through to the probe's own word.
    if (probe.reach == Reach::OutsideSubnet && !complete()) return "unreachable";
    return reachWord(probe.reach);
}

InventoryRecord readInventory(const DeviceEntry& device, const PcSubnet& subnet) {
    InventoryRecord record;
    record.device = device;
    record.probe = probeDevice(device, subnet);
    switch (record.probe.reach) {
        case Reach::Answered:
            readFirmwareTexts(device, record.txFirmware, record.encoderFirmware, record.rxFirmware);
            readByIp(device, core::inventorySettings(), false, record.values);
            break;
        case Reach::OutsideSubnet:
        case Reach::OtherDevice: readByMac(record); break;
        case Reach::NoAnswer: break;
    }
    return record;
}

void readFirmwareTexts(const DeviceEntry& device, std::optional<std::string>& tx, std::optional<std::string>& encoder,
                       std::optional<std::string>& rx) {
    // A transmitter's version reply carries its encoder's version too.
    core::SettingValues values;
    // Any nonzero return leaves all three outputs untouched.
    if (core::readSetting(SettingId::Version, familyOf(device), device.ipAddress, values) != 0) return;
    const auto field = [&values](SettingId id) {
        return versionText(reinterpret_cast<const uint8_t*>(values[id].text.data()));
    };
    if (isTransmitter(device)) {
        tx = field(SettingId::Version);
        encoder = field(SettingId::EncoderVersion);
    } else {
        rx = field(SettingId::Version);
    }
}

std::string versionText(const uint8_t* field) {
    return printableDeviceText(std::string_view(reinterpret_cast<const char*>(field), kDeviceNameSize));
}

}  // namespace kweave::fleet
