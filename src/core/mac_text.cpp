/*
 * Converts MACs between six bytes and hex text. macText writes twelve upper-case digits with no
 * separators. parseMac accepts that form, in either case, or six pairs joined by one repeated
 * colon or hyphen. macFromHexDigits reads any text without refusing it.
 */
#include "mac_text.h"

#include <cstdio>

namespace kweave::core {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string macText(const uint8_t mac[6]) {
    // Twelve digits plus the terminating null.
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::optional<MacBytes> parseMac(std::string_view text) {
    size_t step = 2;
    char separator = 0;
    if (text.size() == 17) {
        separator = text[2];
        if (separator != ':' && separator != '-') return std::nullopt;
        step = 3;
    } else if (text.size() != 12) {
        return std::nullopt;
    }
    MacBytes mac{};
    for (size_t i = 0; i < 6; ++i) {
        const size_t at = i * step;
        const int high = hexDigit(text[at]);
        const int low = hexDigit(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The separator comes from text[2], and each later one must match it, so
        // "0A:0B-0C:0D:0E:0F" is refused.
        if (separator != 0 && i < 5 && text[at + 2] != separator) return std::nullopt;
        mac[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return mac;
}

MacBytes macFromHexDigits(std::string_view text) {
    auto at = [text](size_t i) {
        // Missing or non-hex characters count as 0: "0A0B" gives 0A 0B 00 00 00 00.
        const int digit = i < text.size() ? hexDigit(text[i]) : 0;
        return digit < 0 ? 0 : digit;
    };
    MacBytes mac{};
    for (size_t i = 0; i < mac.size(); ++i) mac[i] = static_cast<uint8_t>(at(2 * i) << 4 | at(2 * i + 1));
    return mac;
}

}  // namespace kweave::core
