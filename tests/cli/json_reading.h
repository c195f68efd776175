// kweave's JSON output read back with nlohmann-json, as strictly as kweave
// reads a mode: a key given twice in one object fails too.
#pragma once

#include <optional>
#include <string_view>

#include "strict_json.h"

namespace kweave::clitest {

using fleet::Json;

// Nothing when text is not one JSON document.
std::optional<Json> parseJson(std::string_view text);

// Well-formed UTF-8: nlohmann's writer refuses anything else (stray
// continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace kweave::clitest
