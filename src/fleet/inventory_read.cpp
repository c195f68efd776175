#include "inventory_read.h"

#include <algorithm>
#include <cstring>

#include "device_name.h"
#include "device_probe.h"
#include "fleet_scan.h"
#include "ip_change.h"
#include "name_field.h"
#include "network_settings.h"
#include "setting_reads.h"

namespace kweave::cli {
namespace {

core::Family familyOf(const DeviceEntry& device) {
    return isTransmitter(device) ? core::Family::Tx : core::Family::Rx;
}

std::optional<int> readState(core::SettingId id, const DeviceEntry& device) {
    return core::readMeaning(id, familyOf(device), device.ipAddress);
}

void readByIp(InventoryRecord& record) {
    const DeviceEntry& device = record.device;
    readFirmwareTexts(device, record.txFirmware, record.encoderFirmware, record.rxFirmware);
    static_cast<core::SignalState&>(record) =
        core::readSignals(familyOf(device), device.ipAddress, core::AfterSilence::AskTheRest);
    core::SettingValues values;
    if (core::readSetting(core::SettingId::Ip, familyOf(device), device.ipAddress, values) == 0) {
        std::array<uint8_t, 12> config{};
        std::copy_n(values[core::SettingId::Ip].bytes.begin(), config.size(), config.begin());
        record.ipConfig = config;
    }
    record.dhcp = readState(core::SettingId::Dhcp, device);
}

void readByMac(InventoryRecord& record) {
    std::array<uint8_t, 6> mac{};
    std::copy_n(record.device.mac, mac.size(), mac.begin());
    const core::IpConfigByMac read = core::readIpConfigByMac(mac);
    record.ipConfig = read.addresses;
    if (read.dhcp) record.dhcp = static_cast<int>(core::meaningOf(core::setting(core::SettingId::Dhcp), *read.dhcp));
}

}  // namespace

bool InventoryRecord::complete() const {
    const bool byMac = ipConfig.has_value() && dhcp.has_value();
    switch (probe.reach) {
        case Reach::Answered: {
            const bool firmware = isTransmitter(device) ? txFirmware && encoderFirmware : rxFirmware.has_value();
            return firmware && link && videoLock && hdcp && byMac;
        }
        case Reach::OutsideSubnet: return byMac;
        case Reach::NoAnswer:
        case Reach::OtherDevice: return false;
    }
    return false;
}

std::string InventoryRecord::status() const {
    if (probe.reach == Reach::Answered) return complete() ? "ok" : "incomplete";
    if (probe.reach == Reach::OutsideSubnet && !complete()) return "unreachable";
    return reachWord(probe.reach);
}

InventoryRecord readInventory(const DeviceEntry& device, const PcSubnet& subnet) {
    InventoryRecord record;
    record.device = device;
    record.probe = probeDevice(device, subnet);
    switch (record.probe.reach) {
        case Reach::Answered: readByIp(record); break;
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
    if (core::readSetting(core::SettingId::Version, familyOf(device), device.ipAddress, values) != 0) return;
    const auto field = [&values](core::SettingId id) {
        return versionText(reinterpret_cast<const uint8_t*>(values[id].text.data()));
    };
    if (isTransmitter(device)) {
        tx = field(core::SettingId::Version);
        encoder = field(core::SettingId::EncoderVersion);
    } else {
        rx = field(core::SettingId::Version);
    }
}

std::string versionText(const uint8_t* field) {
    uint8_t copy[kDeviceNameSize];
    std::memcpy(copy, field, kDeviceNameSize);
    return singleLine(core::nameFieldText(copy));
}

}  // namespace kweave::cli
