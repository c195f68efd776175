// Device names are device-supplied bytes: they may be cut mid-character, hold
// invalid UTF-8 (core::nameFieldText turns that into U+FFFD) or control
// characters, which this turns into text that is safe to print.
#pragma once

#include <string>
#include <string_view>

#include "devicelink.h"

namespace kweave::fleet {

// Tabs, line breaks and the other control characters become spaces, so a
// record printed on one line stays on one line.
std::string singleLine(std::string_view utf8);

// A device text field (up to 32 bytes, the text ends at the first zero) as
// valid UTF-8; the field may be cut mid-character or hold anything at all.
std::string deviceText(std::string_view field);
// The same on one line.
std::string printableDeviceText(std::string_view field);

// The device's name as valid UTF-8.
std::string deviceName(const DeviceEntry& device);

// "Tx" or "Rx", as the scan prints the kind.
const char* kindLabel(const DeviceEntry& device);

}  // namespace kweave::fleet
