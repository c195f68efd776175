/*
 * Turns typed text into MAC, IPv4, on/off and kind values, and prints a MAC back. Each parser
 * returns an empty optional rather than saying why the text was refused. The word parsers
 * lower-case their input first, so any case matches.
 */
#include "value_text.h"

#include <cstdio>

#include "network_settings.h"

namespace kweave::cli {
namespace {

// Gives the value of one hex digit in either case, or -1 so the caller can reject the whole text
// with a single check.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::optional<MacBytes> parseMac(std::string_view text) {
    size_t step = 2;
    char separator = 0;
    // A 17-character text is six pairs with five separators. The separator found at index 2 must
    // recur at indices 5, 8, 11 and 14, so "02:0a-bc:00:01:02" fails. Any length other than 17 or
    // 12 is refused.
    if (text.size() == 17) {
        separator = text[2];
        if (separator != ':' && separator != '-') return std::nullopt;
        step = 3;
    } else if (text.size() != 12) {
        return std::nullopt;
    }
    MacBytes mac{};
    // With step 3, pair i starts at 3i (the last pair at 15); with step 2 it starts at 2i.
    for (size_t i = 0; i < 6; ++i) {
        const size_t at = i * step;
        const int high = hexDigit(text[at]);
        const int low = hexDigit(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        if (separator != 0 && i < 5 && text[at + 2] != separator) return std::nullopt;
        mac[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return mac;
}

std::string formatMac(const uint8_t mac[6]) {
    // Thirteen bytes hold the twelve digits plus the terminating null.
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::optional<Ipv4Bytes> parseAddress(std::string_view text) {
    Ipv4 ip{};
    if (!parseIpv4(std::string(text).c_str(), ip)) return std::nullopt;
    return ip;
}

std::optional<bool> parseOnOff(std::string_view text) {
    const std::string word = lowered(text);
    if (word == "on" || word == "1" || word == "true" || word == "yes") return true;
    if (word == "off" || word == "0" || word == "false" || word == "no") return false;
    return std::nullopt;
}

std::optional<Kind> parseKind(std::string_view text) {
    const std::string word = lowered(text);
    if (word == "tx") return Kind::Tx;
    if (word == "rx") return Kind::Rx;
    return std::nullopt;
}

}  // namespace kweave::cli
