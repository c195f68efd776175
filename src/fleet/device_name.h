// Device names are device-supplied bytes: they may be cut mid-character, hold
// invalid UTF-8 (core::nameFieldText turns that into U+FFFD) or control
// characters, which this turns into text that is safe to print.
#pragma once

#include <string>
#include <string_view>

namespace kweave::cli {

// Tabs, line breaks and the other control characters become spaces, so a
// record printed on one line stays on one line.
std::string singleLine(std::string_view utf8);

}  // namespace kweave::cli
