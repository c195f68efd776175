#include "name_field.h"

#include <cstring>

#include "text_helpers.h"
#include "utf8.h"

namespace kweave::core {

NameField nameField(std::u16string_view name) {
    const std::unique_ptr<char[]> utf8 = wideToUtf8(name);
    size_t length = std::strlen(utf8.get());
    if (length > kDeviceNameSize) {
        length = kDeviceNameSize;
        // A continuation byte (10xxxxxx) just past the cut means the last
        // character straddles it: drop that character whole.
        while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80) --length;
    }
    NameField field{};
    std::memcpy(field.data(), utf8.get(), length);
    return field;
}

NameField nameField(std::string_view utf8) { return nameField(std::u16string_view(utf8ToUtf16(utf8))); }

std::u16string nameFieldWide(const uint8_t field[kDeviceNameSize]) {
    return utf8ToWide(reinterpret_cast<const char*>(field), kDeviceNameSize);
}

std::string nameFieldText(const uint8_t field[kDeviceNameSize]) { return utf16ToUtf8(nameFieldWide(field)); }

}  // namespace kweave::core
