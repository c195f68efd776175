/*
 * Fills an InventoryRecord for one device. readInventory probes its reach first. A device that
 * answered has its firmware, link, video lock, HDCP, IP configuration and DHCP read by IP. One
 * outside the subnet, or another device, has only IP configuration and DHCP read by MAC through a
 * limited broadcast. complete and status then judge the record by what its reach allowed.
 */
#include "inventory_read.h"

#include <cstring>

#include "device_name.h"
#include "device_probe.h"
#include "fleet_scan.h"
#include "name_field.h"
#include "network_settings.h"

namespace kweave::cli {
namespace {

void readByIp(InventoryRecord& record) {
    const bool tx = isTransmitter(record.device);
    const uint8_t* address = record.device.ipAddress;
    readFirmwareTexts(record.device, record.txFirmware, record.encoderFirmware, record.rxFirmware);
    record.link = readStateFlag(tx ? IptvTxGetLinkStatus : IptvRxGetLinkStatus, address);
    record.videoLock = readStateFlag(tx ? IptvTxGetVideoLock : IptvRxGetVideoLock, address);
    record.hdcp = readStateFlag(tx ? IptvTxGetHdcpStatus : IptvRxGetHdcpStatus, address);
    std::array<uint8_t, 12> config{};
    // The 12-byte config is kept only when the call returns 0; any other result leaves ipConfig
    // empty, which makes the record incomplete.
    if ((tx ? IptvTxGetIpAddressByIp : IptvRxGetIpAddressByIp)(address, config.data()) == 0) record.ipConfig = config;
    record.dhcp = readStateFlag(tx ? IptvTxGetDhcpModeByIp : IptvRxGetDhcpModeByIp, address);
}

// The by-MAC address commands exist in the receiver family only; every
// device understands them.
void readByMac(InventoryRecord& record) {
    const uint8_t* mac = record.device.mac;
    std::array<uint8_t, 12> config{};
    if (IptvRxGetIpAddress(kLimitedBroadcast.data(), config.data(), mac) == 0) record.ipConfig = config;
    int dhcp = 0;
    // Any reported mode other than 1 is stored as 0.
    if (IptvRxGetDhcpMode(kLimitedBroadcast.data(), &dhcp, mac) == 0) record.dhcp = dhcp == 1 ? 1 : 0;
}

}  // namespace

bool InventoryRecord::complete() const {
    // IP configuration and DHCP are the two values the MAC path reads. An answering device needs
    // them as well as its firmware and the three state flags.
    const bool byMac = ipConfig.has_value() && dhcp.has_value();
    switch (probe.reach) {
        case Reach::Answered: {
            const bool firmware = isTransmitter(device) ? txFirmware && encoderFirmware : rxFirmware.has_value();
            return firmware && link && videoLock && hdcp && byMac;
        }
        case Reach::OutsideSubnet: return byMac;
        case Reach::NoAnswer:
        // An OtherDevice record is still read by MAC but never counts as complete.
        case Reach::OtherDevice: return false;
    }
    return false;
}

std::string InventoryRecord::status() const {
    if (probe.reach == Reach::Answered) return complete() ? "ok" : "incomplete";
    // An outside-subnet device missing a by-MAC value reads as unreachable; one with both falls
    // through to reachWord.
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
    if (isTransmitter(device)) {
        // Transmitters return two fixed-size fields in one buffer: the tx version, then the
        // encoder version at offset kDeviceNameSize.
        uint8_t versions[2 * kDeviceNameSize] = {};
        // A failed call leaves the outputs as they were, so firmware that was not read stays
        // empty.
        if (IptvTxGetVersions(device.ipAddress, versions) != 0) return;
        tx = versionText(versions);
        encoder = versionText(versions + kDeviceNameSize);
    } else {
        uint8_t version[kDeviceNameSize] = {};
        if (IptvRxGetVersion(device.ipAddress, version) != 0) return;
        rx = versionText(version);
    }
}

std::string versionText(const uint8_t* field) {
    uint8_t copy[kDeviceNameSize];
    std::memcpy(copy, field, kDeviceNameSize);
    return singleLine(core::nameFieldText(copy));
}

}  // namespace kweave::cli
