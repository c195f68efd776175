/*
 * Forwards the command line's setting parse and text formatting to core::parseSettingValue and
 * fleet::valueText.
 */
#include "setting_words.h"

#include "setting_view.h"

namespace kweave::cli {

bool parseSettingWords(const core::Setting& setting, const std::vector<std::string>& words, core::SettingValue& out,
                       std::string& error) {
    return core::parseSettingValue(setting, words, out, error);
}

std::string settingText(const core::Setting& setting, const core::SettingValue& value) {
    return fleet::valueText(setting, value);
}

}  // namespace kweave::cli
