/*
 * Parses the environment override for the device link's addresses and ports into NetworkSettings,
 * all or nothing. loadNetworkOverrideFromEnvironment reads four variables and passes them to
 * parseNetworkOverride. That function works on a copy and writes settings back only once every set
 * value has parsed; on the first bad value it fills error and returns. Addresses go through
 * parseIpv4 and port pairs through parsePortPair, both built on the strict parseDecimal;
 * formatIpv4 goes the other way for messages.
 */
#include "network_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kweave {
namespace {

// Strict decimal: digits only, no sign, no spaces, value within [0, max].
bool parseDecimal(const char* begin, const char* end, unsigned max, unsigned& out) {
    // The five-character cap keeps value from overflowing before the max check: "65535" fits,
    // while "000001" is refused although its value is 1.
    if (begin == end || end - begin > 5) return false;
    unsigned value = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    // For example "256" with max 255 is refused here and out keeps its old value.
    if (value > max) return false;
    out = value;
    return true;
}

bool parsePortPair(const char* text, uint16_t& tcp, uint16_t& udp) {
    // Only the first comma splits the pair, so in "1,2,3" the second half contains a comma, fails
    // parseDecimal and the pair is refused.
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) return false;
    unsigned first = 0;
    unsigned second = 0;
    // Port 0 is in range but refused, so both halves must be 1 to 65535; "19001,19002" gives tcp
    // 19001 and udp 19002. Both outputs are written only after both halves parse.
    if (!parseDecimal(text, comma, 65535, first) || first == 0) return false;
    if (!parseDecimal(comma + 1, comma + 1 + std::strlen(comma + 1), 65535, second) || second == 0) return false;
    tcp = static_cast<uint16_t>(first);
    udp = static_cast<uint16_t>(second);
    return true;
}

}  // namespace

bool parseIpv4(const char* text, Ipv4& out) {
    Ipv4 value{};
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        const char* end = p;
        while (*end >= '0' && *end <= '9') ++end;
        unsigned octet = 0;
        // The scan stops at the first non-digit, so an empty octet (as in "1..2.3") reaches
        // parseDecimal empty and fails. The three-digit cap refuses "0001", while "256" passes the
        // cap and fails the 255 limit.
        if (end - p > 3 || !parseDecimal(p, end, 255, octet)) return false;
        value[i] = static_cast<uint8_t>(octet);
        if (i < 3) {
            if (*end != '.') return false;
            p = end + 1;
        } else if (*end != '\0') {
            return false;
        }
    }
    out = value;
    return true;
}

std::string formatIpv4(const uint8_t ip[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
    return text;
}

bool parseNetworkOverride(const NetworkOverrideText& text, NetworkSettings& settings, std::string& error) {
    // The copy is what leaves settings untouched when a later value fails after an earlier one has
    // already parsed into it.
    NetworkSettings parsed = settings;
    if (text.localIp != nullptr) {
        Ipv4 ip{};
        if (!parseIpv4(text.localIp, ip) || ip == Ipv4{}) {
            error = std::string("KWEAVE_LOCAL_IP: expected an IPv4 address such as 127.0.0.1, got \"") + text.localIp +
                    "\"";
            return false;
        }
        parsed.localIp = ip;
    }
    // parsePortPair writes straight into parsed; that is harmless because parsed is dropped on
    // failure.
    if (text.pcPorts != nullptr && !parsePortPair(text.pcPorts, parsed.pcTcpPort, parsed.pcUdpPort)) {
        error = std::string("KWEAVE_PC_PORTS: expected TCP,UDP port numbers (1-65535) such as 19001,19002, got \"") +
                text.pcPorts + "\"";
        return false;
    }
    if (text.devicePorts != nullptr && !parsePortPair(text.devicePorts, parsed.deviceTcpPort, parsed.deviceUdpPort)) {
        error = std::string(
                    "KWEAVE_DEVICE_PORTS: expected TCP,UDP port numbers (1-65535) such as 19101,19102, got \"") +
                text.devicePorts + "\"";
        return false;
    }
    if (text.broadcast != nullptr) {
        Ipv4 ip{};
        if (!parseIpv4(text.broadcast, ip) || ip == Ipv4{}) {
            error = std::string("KWEAVE_BROADCAST: expected an IPv4 address such as 127.0.0.1, got \"") +
                    text.broadcast + "\"";
            return false;
        }
        parsed.broadcast = ip;
    }
    settings = parsed;
    return true;
}

bool loadNetworkOverrideFromEnvironment(NetworkSettings& settings, std::string& error) {
    NetworkOverrideText text;
    text.localIp = std::getenv("KWEAVE_LOCAL_IP");
    text.pcPorts = std::getenv("KWEAVE_PC_PORTS");
    text.devicePorts = std::getenv("KWEAVE_DEVICE_PORTS");
    text.broadcast = std::getenv("KWEAVE_BROADCAST");
    return parseNetworkOverride(text, settings, error);
}

}  // namespace kweave
