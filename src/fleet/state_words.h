// The words kweave prints for a device's reported states: the settings
// table's words, the same as kweave get prints for link, video-lock, hdcp
// and dhcp.
#pragma once

#include <optional>
#include <string>

#include "settings_table.h"

namespace kweave::cli {

// The word for what the state means, or nothing when it was not read.
inline std::optional<std::string> stateWord(const std::optional<int>& state, core::SettingId setting) {
    if (!state) return std::nullopt;
    const core::ChoiceWord* word = core::wordFor(core::setting(setting), *state);
    return word != nullptr ? std::string(word->word) : std::to_string(*state);
}

}  // namespace kweave::cli
