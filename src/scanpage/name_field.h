// The 32-byte name field a device name travels in.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "devicelink.h"

namespace kweave::scanpage {

using NameField = std::array<uint8_t, kDeviceNameSize>;

// The name as UTF-8, zero-padded. A longer name is cut at the last
// character boundary within the field, never inside a character, so the
// device never holds a broken sequence.
NameField nameField(const QString& name);

// The text a field holds (up to its first zero byte).
QString nameFieldText(const uint8_t field[kDeviceNameSize]);

}  // namespace kweave::scanpage
