// Just enough JSON writing for the scan output; no library needed for flat
// records of strings and numbers.
#pragma once

#include <string>
#include <string_view>

namespace kweave::cli {

// Appends utf8 (which must be valid UTF-8) as a quoted JSON string: quotes
// and backslashes escaped, control characters as \u00XX.
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace kweave::cli
