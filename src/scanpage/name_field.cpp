#include "name_field.h"

#include <cstring>

#include "text_helpers.h"

namespace kweave::scanpage {

NameField nameField(const QString& name) {
    const std::unique_ptr<char[]> utf8 = wideToUtf8(name.toStdU16String());
    size_t length = std::strlen(utf8.get());
    if (length > kDeviceNameSize) {
        length = kDeviceNameSize;
        // A continuation byte (10xxxxxx) just past the cut means the last
        // character straddles it: drop that character whole.
        while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    NameField field{};
    std::memcpy(field.data(), utf8.get(), length);
    return field;
}

QString nameFieldText(const uint8_t field[kDeviceNameSize]) {
    return QString::fromStdU16String(utf8ToWide(reinterpret_cast<const char*>(field), kDeviceNameSize));
}

}  // namespace kweave::scanpage
