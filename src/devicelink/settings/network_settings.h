// Where the device link listens and sends. Production values unless the test
// and demo override (environment variables) moves them onto loopback.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kweave {

using Ipv4 = std::array<uint8_t, 4>;

// Where broadcasts go on a real LAN; by-MAC commands go there too, the MAC in
// the payload picking the device.
constexpr Ipv4 kLimitedBroadcast = {255, 255, 255, 255};

struct NetworkSettings {
    std::optional<Ipv4> localIp;  // announced in the command header; wins over the adapter choice
    uint16_t pcTcpPort = 9001;
    uint16_t pcUdpPort = 9002;
    uint16_t deviceTcpPort = 9001;
    uint16_t deviceUdpPort = 9002;
    Ipv4 broadcast = kLimitedBroadcast;
    // The PC address every socket binds to: the receiving ones on the ports
    // above, the sending ones on a free port. A datagram sent from a socket
    // bound to an adapter's address leaves through that adapter, broadcasts
    // included, so a link per adapter reaches that adapter's LAN only.
    // Unset: receive on every address; datagrams are sent from the
    // announced address (so they leave by its adapter), connections from
    // wherever the routing says.
    std::optional<Ipv4> bindAddress;
};

// Values exactly as they come from the environment; null means unset.
struct NetworkOverrideText {
    const char* localIp = nullptr;      // KWEAVE_LOCAL_IP
    const char* pcPorts = nullptr;      // KWEAVE_PC_PORTS=TCP,UDP
    const char* devicePorts = nullptr;  // KWEAVE_DEVICE_PORTS=TCP,UDP
    const char* broadcast = nullptr;    // KWEAVE_BROADCAST
};

// Parses the override; returns false with a one-line reason in error when a
// value is malformed (settings is then left untouched).
bool parseNetworkOverride(const NetworkOverrideText& text, NetworkSettings& settings, std::string& error);
bool loadNetworkOverrideFromEnvironment(NetworkSettings& settings, std::string& error);

bool parseIpv4(const char* text, Ipv4& out);
std::string formatIpv4(const uint8_t ip[4]);

}  // namespace kweave
