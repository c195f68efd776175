/*
 * Reads a device's live settings by IP and turns addresses that receivers report into labels.
 * TransmitterNames copies the transmitters out of a scan's device list once, then name and label
 * match a four-byte address against them. addressOf takes the address bytes out of a setting
 * value.
 */
#include "live_state.h"

#include <algorithm>

#include "device_name.h"
#include "fleet_scan.h"
#include "network_settings.h"

namespace kweave::fleet {
namespace {

constexpr Ipv4Bytes kNoTransmitter{};

}  // namespace

LiveState readLiveState(const DeviceEntry& device, std::span<const core::SettingId> order) {
    LiveState state;
    readByIp(device, order, true, state.values);
    // An empty order always counts as answered; otherwise a first setting with no value means the
    // device did not answer.
    if (!order.empty() && !state.values.has(order.front())) state.reach = Reach::NoAnswer;
    return state;
}

TransmitterNames::TransmitterNames(const std::vector<DeviceEntry>& devices) {
    for (const DeviceEntry& device : devices) {
        if (isTransmitter(device)) transmitters_.push_back(device);
    }
}

std::optional<std::string> TransmitterNames::name(const Ipv4Bytes& address) const {
    for (const DeviceEntry& tx : transmitters_) {
        // When two transmitters share an address, the first one in the scan's order wins.
        if (std::equal(address.begin(), address.end(), tx.ipAddress)) return singleLine(deviceName(tx));
    }
    return std::nullopt;
}

std::string TransmitterNames::label(const Ipv4Bytes& address) const {
    if (address == kNoTransmitter) return "none";
    const std::string ip = formatIpv4(address.data());
    const auto known = name(address);
    return known ? *known + " (" + ip + ")" : ip;
}

std::vector<std::string> TransmitterNames::labels() const {
    // The fixed text is listed ahead of the transmitters' labels so that the widest width also
    // covers it.
    std::vector<std::string> out = {"255.255.255.255"};
    for (const DeviceEntry& tx : transmitters_) {
        Ipv4Bytes address{};
        std::copy_n(tx.ipAddress, 4, address.begin());
        out.push_back(label(address));
    }
    return out;
}

Ipv4Bytes addressOf(const core::SettingValue& value) {
    Ipv4Bytes address{};
    std::copy_n(value.bytes.begin(), address.size(), address.begin());
    return address;
}

}  // namespace kweave::fleet
