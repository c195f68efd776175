// The settings table's values on the command line: the words a user types
// and the line printed (the JSON value is fleet_json.h's).
#pragma once

#include <string>
#include <vector>

#include "setting_codec.h"

namespace kweave::cli {

// False with a one-line reason when the words are not a value of the setting.
bool parseSettingWords(const core::Setting& setting, const std::vector<std::string>& words, core::SettingValue& out,
                       std::string& error);

// One line of text, without the newline.
std::string settingText(const core::Setting& setting, const core::SettingValue& value);

}  // namespace kweave::cli
