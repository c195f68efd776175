// The settings kweave get/set reach by a device's IPv4 address: for each, its
// name, how its value is typed and printed, and the device-link operations
// that read and write it on a transmitter and on a receiver.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "value_text.h"

namespace kweave::cli {

enum class ValueType {
    Text,      // UTF-8, at most 32 bytes on the device
    Number,    // whole number within [min, max], or one of `allowed`
    Choice,    // a word from `words`, or the device's number for it
    IpConfig,  // address, netmask, gateway
    Address,   // one IPv4 address
    Mac,
};

struct ChoiceWord {
    std::string_view word;
    int value;
    std::string_view meaning;  // for the help text; empty when the word says it all
};

struct SettingValue {
    long number = 0;                  // Number, Choice
    std::string text;                 // Text
    std::array<uint8_t, 12> bytes{};  // IpConfig (12), Address (4), Mac (6)
};

using SettingGetter = int (*)(const uint8_t address[4], SettingValue& out);
using SettingSetter = int (*)(const uint8_t address[4], const SettingValue& value);

struct KindOps {
    SettingGetter get = nullptr;
    SettingSetter set = nullptr;
    bool exists() const { return get != nullptr || set != nullptr; }
};

struct Setting {
    std::string_view name;
    std::string_view summary;
    ValueType type = ValueType::Number;
    long min = 0;
    long max = 0;
    std::span<const long> allowed;           // Number: when not empty, the only accepted values
    std::span<const ChoiceWord> words;       // Choice
    KindOps tx;
    KindOps rx;
    // True when the device answers the same command differently by kind, so
    // the user must say which kind the device is.
    bool kindMatters = false;
};

std::span<const Setting> allSettings();
const Setting* findSetting(std::string_view name);

// How many words `kweave set` takes for a value of this type.
int valueWordCount(ValueType type);

}  // namespace kweave::cli
