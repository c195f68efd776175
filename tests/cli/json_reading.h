// kweave's JSON output read back with nlohmann-json, as strictly as kweave
// reads a mode: a key given twice in one object fails too.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings_table.h"
#include "strict_json.h"

namespace kweave::clitest {

using fleet::Json;

// Nothing when text is not one JSON document.
std::optional<Json> parseJson(std::string_view text);

// Well-formed UTF-8: nlohmann's writer refuses anything else (stray
// continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The members a list of the settings table's settings gives a device of
// the family in kweave's JSON, in order: each setting's key, and after an
// address the name of the transmitter there.
std::vector<std::string> settingMembers(std::span<const core::SettingId> settings, core::Family family);
// The members of a device as the scan prints it.
std::vector<std::string> deviceMembers();
// An object's member names in order.
std::vector<std::string> memberNames(const Json& object);

}  // namespace kweave::clitest
