// JSON text as kweave writes it. Reading goes through nlohmann-json
// (strict_json.h); writing stays here because scripts and tests compare
// the output byte for byte: every control character and DEL as an upper-case \u00XX
// escape, where nlohmann's dump writes \n or \u001f and throws on bytes that
// are not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kweave::cli {

// Appends utf8 (which must be valid UTF-8) as a quoted JSON string: quotes
// and backslashes escaped, control characters as \u00XX.
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace kweave::cli
