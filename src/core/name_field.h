// The 32-byte field a device name travels in, and its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devicelink.h"

namespace kweave::core {

using NameField = std::array<uint8_t, kDeviceNameSize>;

// The name as UTF-8, zero-padded. A longer name is cut at the last
// character boundary within the field, never inside a character, so the
// device never holds a broken sequence. Goes through the window's wide to
// UTF-8 conversion (with its diagnostic line).
NameField nameField(std::u16string_view name);
// The same for a name given as UTF-8; bytes that are not UTF-8 become
// U+FFFD first, as they do on the way into the window.
NameField nameField(std::string_view utf8);

// The text a field holds, up to its first zero byte (or all 32 bytes), as
// wide text and as UTF-8 (broken sequences as U+FFFD in both).
std::u16string nameFieldWide(const uint8_t field[kDeviceNameSize]);
std::string nameFieldText(const uint8_t field[kDeviceNameSize]);

}  // namespace kweave::core
