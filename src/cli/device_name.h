// Device names are device-supplied bytes: they may be cut mid-character, hold
// invalid UTF-8 or control characters. These turn them into text that is safe
// to print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devicelink.h"

namespace kweave::cli {

// The name field up to its first zero byte (all 32 bytes when there is none),
// as valid UTF-8; invalid bytes become U+FFFD.
std::string deviceNameText(const uint8_t (&name)[kDeviceNameSize]);

// Tabs, line breaks and the other control characters become spaces, so a
// record printed on one line stays on one line.
std::string singleLine(std::string_view utf8);

}  // namespace kweave::cli
