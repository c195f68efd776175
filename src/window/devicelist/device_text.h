// The core's device texts as the window shows and takes them: QString at
// this edge, the rules themselves in the core.
#pragma once

#include <QString>

#include <cstdint>

#include "mac_text.h"
#include "name_field.h"

namespace kweave::devicelist {

// Twelve upper-case hex digits.
inline QString macText(const uint8_t mac[6]) { return QString::fromStdString(core::macText(mac)); }

// A MAC edit read the forgiving way (see core::macFromHexDigits).
inline core::MacBytes macFromHexDigits(const QString& text) { return core::macFromHexDigits(text.toStdString()); }

// The text a 32-byte name field holds.
inline QString nameText(const uint8_t field[kDeviceNameSize]) {
    return QString::fromStdU16String(core::nameFieldWide(field));
}

// The name cut to its 32-byte field on a character boundary.
inline core::NameField nameField(const QString& name) { return core::nameField(name.toStdU16String()); }

}  // namespace kweave::devicelist
