/*
 * Checks that whoever answers at a scanned device's IPv4 address is that device. probeDevice skips
 * addresses outside the PC subnet, asks for the MAC through the transmitter or receiver call, and
 * compares it with the scanned MAC. reachWord and reachSentence turn the outcome into a short word
 * or a message.
 */
#include "device_probe.h"

#include <algorithm>

#include "device_lookup.h"
#include "fleet_scan.h"
#include "mac_text.h"
#include "network_settings.h"

namespace kweave::fleet {

ProbeResult probeDevice(const DeviceEntry& device, const PcSubnet& subnet) {
    if (!inSubnet(subnet, device.ipAddress)) return {Reach::OutsideSubnet, {}};
    uint8_t mac[6] = {};
    const int result = isTransmitter(device) ? IptvTxGetMacAddress(device.ipAddress, mac)
                                             : IptvRxGetMacAddress(device.ipAddress, mac);
    // Any nonzero result counts as no answer. answeredMac is filled only once a MAC actually came
    // back.
    if (result != 0) return {Reach::NoAnswer, {}};
    ProbeResult probe;
    std::copy_n(mac, 6, probe.answeredMac.begin());
    probe.reach = core::hasMac(device, mac) ? Reach::Answered : Reach::OtherDevice;
    return probe;
}

const char* reachWord(Reach reach) {
    switch (reach) {
        case Reach::Answered: return "ok";
        case Reach::NoAnswer: return "unreachable";
        case Reach::OtherDevice: return "address-conflict";
        case Reach::OutsideSubnet: return "outside-subnet";
    }
    // Reached only for a value outside the enumeration, which is then reported as unreachable.
    return "unreachable";
}

std::string reachSentence(const DeviceEntry& device, const ProbeResult& probe) {
    const std::string address = formatIpv4(device.ipAddress);
    switch (probe.reach) {
        case Reach::Answered: return "answers at " + address;
        case Reach::NoAnswer: return "does not answer at " + address;
        case Reach::OtherDevice:
            return "another device (MAC " + core::macText(probe.answeredMac.data()) + ") answers at " + address;
        case Reach::OutsideSubnet: return address + " is outside the PC's subnet; only commands by MAC reach it";
    }
    return {};
}

}  // namespace kweave::fleet
