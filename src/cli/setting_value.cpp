/*
 * Converts between a setting's typed value and the words a user types or the text and JSON printed
 * for it. parseSettingValue first checks the word count against valueWordCount, then dispatches on
 * the setting's ValueType to a per-type parser that fills a local SettingValue, replacing `out`
 * only when every check passes. formatSettingText and formatSettingJson go the other way, and
 * describeValues builds the list of accepted values that the error messages quote. Choices are
 * matched by lowercased word or by their number; numbers are matched by a min–max range or by an
 * allowed list.
 */
#include "setting_value.h"

#include <algorithm>
#include <cstring>

#include "device_name.h"
#include "json_text.h"
#include "mac_text.h"
#include "network_settings.h"

namespace kweave::cli {
namespace {

// The messages here and describeValues write the number 32 as text, so changing this limit means
// changing those strings too.
constexpr size_t kMaxTextBytes = 32;

// Lowercases ASCII letters only; every other byte, including UTF-8, passes through unchanged.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Returns the first word whose value matches, or null when the number has no word.
const ChoiceWord* wordForValue(const Setting& setting, long value) {
    for (const ChoiceWord& word : setting.words) {
        if (word.value == value) return &word;
    }
    return nullptr;
}

// Accepts a word in any case, so "ON" gives 1 with kOnOff, because table words are compared
// against the lowercased text. It also accepts a number from 0 to 255 that is one of the words'
// values: "1" gives 1, but "5" fails.
bool parseChoice(const Setting& setting, const std::string& text, SettingValue& out) {
    const std::string word = lowered(text);
    for (const ChoiceWord& choice : setting.words) {
        if (choice.word == word) {
            out.number = choice.value;
            return true;
        }
    }
    const auto number = parseWhole(text, 0, 255);
    if (!number || wordForValue(setting, *number) == nullptr) return false;
    out.number = *number;
    return true;
}

// With an allowed list, the upper bound is the list's last element, so the list must end with its
// largest value. For baud, "9600" passes, "9601" fails the find and "200000" fails the bound.
bool parseNumber(const Setting& setting, const std::string& text, SettingValue& out) {
    if (!setting.allowed.empty()) {
        const auto number = parseWhole(text, 0, setting.allowed.back());
        if (!number || std::find(setting.allowed.begin(), setting.allowed.end(), *number) == setting.allowed.end())
            return false;
        out.number = *number;
        return true;
    }
    const auto number = parseWhole(text, setting.min, setting.max);
    if (!number) return false;
    out.number = *number;
    return true;
}

// The caller's count check guarantees at least three words. Bytes 0–3 hold the address, 4–7 the
// netmask and 8–11 the gateway; the first bad part stops parsing and is named in the error.
bool parseIpConfig(const std::vector<std::string>& words, SettingValue& out, std::string& error) {
    static constexpr const char* kParts[] = {"address", "netmask", "gateway"};
    for (size_t i = 0; i < 3; ++i) {
        const auto ip = parseAddress(words[i]);
        if (!ip) {
            error = std::string(kParts[i]) + " \"" + words[i] + "\" is not a dotted-quad IPv4 address";
            return false;
        }
        std::memcpy(out.bytes.data() + 4 * i, ip->data(), 4);
    }
    return true;
}

// Always returns false, so a caller can write `return valueError(...)`.
bool valueError(const Setting& setting, const std::string& text, std::string& error) {
    error = std::string(setting.name) + " expects " + describeValues(setting) + ", got \"" + text + "\"";
    return false;
}

std::string addressText(const uint8_t* bytes) { return formatIpv4(bytes); }

}  // namespace

bool parseSettingValue(const Setting& setting, const std::vector<std::string>& words, SettingValue& out,
                       std::string& error) {
    const size_t wanted = static_cast<size_t>(valueWordCount(setting.type));
    if (words.size() != wanted) {
        error = std::string(setting.name) + " takes " + (wanted == 1 ? "one value" : "three values") + ": " +
                describeValues(setting);
        return false;
    }
    // For IpConfig this is only the address; parseIpConfig reads all three words.
    const std::string& text = words[0];
    SettingValue value;
    switch (setting.type) {
        case ValueType::Text:
            // size() counts bytes, not characters: 20 letters of two-byte UTF-8 are 40 bytes and
            // are refused.
            if (text.size() > kMaxTextBytes) {
                error = std::string(setting.name) + " is " + std::to_string(text.size()) +
                        " bytes long; at most 32 bytes of UTF-8 fit";
                return false;
            }
            value.text = text;
            break;
        case ValueType::Number:
            if (!parseNumber(setting, text, value)) return valueError(setting, text, error);
            break;
        case ValueType::Choice:
            if (!parseChoice(setting, text, value)) return valueError(setting, text, error);
            break;
        case ValueType::IpConfig:
            if (!parseIpConfig(words, value, error)) return false;
            break;
        case ValueType::Address: {
            const auto ip = parseAddress(text);
            if (!ip) return valueError(setting, text, error);
            std::memcpy(value.bytes.data(), ip->data(), 4);
            break;
        }
        case ValueType::Mac: {
            const auto mac = core::parseMac(text);
            if (!mac) return valueError(setting, text, error);
            std::memcpy(value.bytes.data(), mac->data(), 6);
            break;
        }
    }
    out = value;
    return true;
}

std::string formatSettingText(const Setting& setting, const SettingValue& value) {
    switch (setting.type) {
        case ValueType::Text: return singleLine(value.text);
        case ValueType::Number: return std::to_string(value.number);
        case ValueType::Choice: {
            // A number the device reports that has no word prints as the number.
            const ChoiceWord* word = wordForValue(setting, value.number);
            return word != nullptr ? std::string(word->word) : std::to_string(value.number);
        }
        case ValueType::IpConfig:
            return addressText(value.bytes.data()) + " " + addressText(value.bytes.data() + 4) + " " +
                   addressText(value.bytes.data() + 8);
        case ValueType::Address: return addressText(value.bytes.data());
        case ValueType::Mac: return core::macText(value.bytes.data());
    }
    return {};
}

// Number is unquoted, and so is a Choice number without a word. A Choice that has a word, Text,
// Address and Mac become JSON strings, and IpConfig becomes an object with three named fields.
std::string formatSettingJson(const Setting& setting, const SettingValue& value) {
    std::string out;
    switch (setting.type) {
        case ValueType::Number: return std::to_string(value.number);
        case ValueType::Choice:
            // A number the device reports that has no word stays a number.
            if (wordForValue(setting, value.number) == nullptr) return std::to_string(value.number);
            appendJsonString(out, formatSettingText(setting, value));
            return out;
        case ValueType::Text: appendJsonString(out, value.text); return out;
        case ValueType::IpConfig:
            return "{\"address\":\"" + addressText(value.bytes.data()) + "\",\"netmask\":\"" +
                   addressText(value.bytes.data() + 4) + "\",\"gateway\":\"" + addressText(value.bytes.data() + 8) +
                   "\"}";
        case ValueType::Address:
        case ValueType::Mac: appendJsonString(out, formatSettingText(setting, value)); return out;
    }
    return out;
}

// For example, baud gives "2400 | 4800 | … | 115200" and kOnOff gives "off (0) | on (1)".
std::string describeValues(const Setting& setting) {
    switch (setting.type) {
        case ValueType::Text: return "text of at most 32 bytes";
        case ValueType::Number: {
            if (setting.allowed.empty())
                return "a whole number from " + std::to_string(setting.min) + " to " + std::to_string(setting.max);
            std::string out;
            for (const long value : setting.allowed) out += (out.empty() ? "" : " | ") + std::to_string(value);
            return out;
        }
        case ValueType::Choice: {
            std::string out;
            for (const ChoiceWord& word : setting.words) {
                out += (out.empty() ? "" : " | ") + std::string(word.word) + " (" + std::to_string(word.value) + ")";
            }
            return out;
        }
        case ValueType::IpConfig: return "ADDRESS NETMASK GATEWAY, each a dotted quad";
        case ValueType::Address: return "a dotted-quad IPv4 address";
        case ValueType::Mac: return "a MAC address, 12 hex digits with or without : or - separators";
    }
    return {};
}

}  // namespace kweave::cli
