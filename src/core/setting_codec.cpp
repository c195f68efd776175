/*
 * Converts between the words a user types for a setting and a SettingValue, formats a device's
 * value as one line, and describes what each setting accepts. parseSettingValue first checks the
 * word count from valueWordCount, then dispatches on the row's ValueType to a parser that fills a
 * local value; only on success is it copied to out. Number and Choice rows lean on the row's
 * allowed list, bounds and words, which also drive describeValues and formatSettingText.
 */
#include "setting_codec.h"

#include <algorithm>
#include <cstring>

#include "mac_text.h"
#include "network_settings.h"
#include "whole_number.h"

namespace kweave::core {
namespace {

// Counted in UTF-8 bytes, not characters: a name of eleven three-byte characters (33 bytes) is
// refused.
constexpr size_t kMaxTextBytes = 32;

// Lowers ASCII letters only, so "ON" matches "on" while bytes of other scripts are left as they
// are.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool hasWord(const Setting& setting, long value) {
    return std::any_of(setting.words.begin(), setting.words.end(),
                       [value](const ChoiceWord& word) { return word.value == value; });
}

// A word is matched case-blind; a number is accepted only when some word stands for it, so for
// on/off "1" passes and "7" is refused.
bool parseChoice(const Setting& setting, const std::string& text, SettingValue& out) {
    const std::string word = lowered(text);
    for (const ChoiceWord& choice : setting.words) {
        if (choice.word == word) {
            out.number = choice.value;
            return true;
        }
    }
    const auto number = parseWhole(text, 0, 255);
    if (!number || !hasWord(setting, *number)) return false;
    out.number = *number;
    return true;
}

// allowed is not sorted (the baud rates run fastest first), hence max_element to bound the parse
// before the membership test: "9600" passes, "9601" is refused.
bool parseNumber(const Setting& setting, const std::string& text, SettingValue& out) {
    if (!setting.allowed.empty()) {
        const long highest = *std::max_element(setting.allowed.begin(), setting.allowed.end());
        const auto number = parseWhole(text, 0, highest);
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

bool parseAddressInto(const std::string& text, uint8_t* bytes) {
    Ipv4 ip{};
    if (!parseIpv4(text.c_str(), ip)) return false;
    std::memcpy(bytes, ip.data(), 4);
    return true;
}

// The caller has already checked there are exactly three words; each address lands four bytes
// further on, so bytes 0-3 hold the address, 4-7 the netmask and 8-11 the gateway, and the error
// names the part that failed.
bool parseIpConfig(const std::vector<std::string>& words, SettingValue& out, std::string& error) {
    static constexpr const char* kParts[] = {"address", "netmask", "gateway"};
    for (size_t i = 0; i < 3; ++i) {
        if (!parseAddressInto(words[i], out.bytes.data() + 4 * i)) {
            error = std::string(kParts[i]) + " \"" + words[i] + "\" is not a dotted-quad IPv4 address";
            return false;
        }
    }
    return true;
}

// Always false, so a parser's failure can be returned in one step.
bool valueError(const Setting& setting, const std::string& text, std::string& error) {
    error = std::string(setting.name) + " expects " + describeValues(setting) + ", got \"" + text + "\"";
    return false;
}

// The separator goes only between parts; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : " | ") + part;
    return out;
}

}  // namespace

int valueWordCount(ValueType type) { return type == ValueType::IpConfig ? 3 : 1; }

bool parseSettingValue(const Setting& setting, const std::vector<std::string>& words, SettingValue& out,
                       std::string& error) {
    const size_t wanted = static_cast<size_t>(valueWordCount(setting.type));
    if (words.size() != wanted) {
        error = std::string(setting.name) + " takes " + (wanted == 1 ? "one value" : "three values") + ": " +
                describeValues(setting);
        return false;
    }
    // Only IpConfig reads past the first word, and it does so from words itself.
    const std::string& text = words[0];
    SettingValue value;
    switch (setting.type) {
        case ValueType::Text:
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
        case ValueType::Address:
            if (!parseAddressInto(text, value.bytes.data())) return valueError(setting, text, error);
            break;
        case ValueType::Mac: {
            const auto mac = parseMac(text);
            if (!mac) return valueError(setting, text, error);
            std::memcpy(value.bytes.data(), mac->data(), 6);
            break;
        }
    }
    // out is written only here, so a failed parse leaves the caller's value untouched.
    out = value;
    return true;
}

std::string formatSettingText(const Setting& setting, const SettingValue& value, const TextForms& forms) {
    switch (setting.type) {
        case ValueType::Text: return forms.deviceText(value.text);
        case ValueType::Number: return std::to_string(value.number);
        case ValueType::Choice: {
            // wordFor first folds an unlisted report into the row's otherwise: a link reporting 3
            // shows "up", while a choice with no otherwise and no matching word shows the bare
            // number.
            const ChoiceWord* word = wordFor(setting, value.number);
            return word != nullptr ? std::string(word->word) : std::to_string(value.number);
        }
        case ValueType::IpConfig:
            return formatIpv4(value.bytes.data()) + " " + formatIpv4(value.bytes.data() + 4) + " " +
                   formatIpv4(value.bytes.data() + 8);
        case ValueType::Address: return formatIpv4(value.bytes.data());
        case ValueType::Mac: return macText(value.bytes.data());
    }
    return {};
}

std::string describeValues(const Setting& setting) {
    switch (setting.type) {
        case ValueType::Text: return "text of at most 32 bytes";
        case ValueType::Number: {
            if (setting.allowed.empty())
                return "a whole number from " + std::to_string(setting.min) + " to " + std::to_string(setting.max);
            // Sorted into a copy so the baud rates read from 2400 up to 115200 although the table
            // lists them fastest first.
            std::vector<long> ascending(setting.allowed.begin(), setting.allowed.end());
            std::sort(ascending.begin(), ascending.end());
            std::vector<std::string> parts;
            for (const long value : ascending) parts.push_back(std::to_string(value));
            return joined(parts);
        }
        case ValueType::Choice: {
            std::vector<std::string> parts;
            for (const ChoiceWord& word : setting.words)
                parts.push_back(std::string(word.word) + " (" + std::to_string(word.value) + ")");
            return joined(parts);
        }
        case ValueType::IpConfig: return "ADDRESS NETMASK GATEWAY, each a dotted quad";
        case ValueType::Address: return "a dotted-quad IPv4 address";
        case ValueType::Mac: return "a MAC address, 12 hex digits with or without : or - separators";
    }
    return {};
}

}  // namespace kweave::core
