// Turning the words a user types into a setting's value, and a value read
// from a device into text or JSON.
#pragma once

#include <string>
#include <vector>

#include "settings_table.h"

namespace kweave::cli {

// False with a one-line reason when the words are not a value of the setting.
bool parseSettingValue(const Setting& setting, const std::vector<std::string>& words, SettingValue& out,
                       std::string& error);

// One line of text, without the newline.
std::string formatSettingText(const Setting& setting, const SettingValue& value);
// A JSON value: a number, a string or an object.
std::string formatSettingJson(const Setting& setting, const SettingValue& value);

// "on | off", "2400 | 4800 | …", "0 to 65535", … for messages and help.
std::string describeValues(const Setting& setting);

}  // namespace kweave::cli
