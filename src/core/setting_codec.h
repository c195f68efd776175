// A setting's value as text: the words a user types turned into a value, a
// value read from a device turned into one line, and the values a setting
// accepts described for messages and help.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_table.h"

namespace kweave::core {

// How the front end makes device-supplied text printable (a terminal and a
// window clean it differently).
struct TextForms {
    // The bytes of a device text field (the text ends at the first zero).
    std::string (*deviceText)(std::string_view field);
};

// How many words a value of this type takes.
int valueWordCount(ValueType type);

// False with a one-line reason when the words are not a value of the setting.
bool parseSettingValue(const Setting& setting, const std::vector<std::string>& words, SettingValue& out,
                       std::string& error);

// One line of text, without the newline. A choice shows the word of what the
// reported number means, or the number when it has none.
std::string formatSettingText(const Setting& setting, const SettingValue& value, const TextForms& forms);

// "on (1) | off (0)", "2400 | 4800 | …", "a whole number from 0 to 65535", …
std::string describeValues(const Setting& setting);

}  // namespace kweave::core
