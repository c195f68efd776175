/*
 * Turns device-supplied name bytes into printable UTF-8 text.
 */
#include "device_name.h"

#include <cstring>

#include "utf8.h"

namespace kweave::cli {

std::string deviceNameText(const uint8_t (&name)[kDeviceNameSize]) {
    const void* zero = std::memchr(name, 0, kDeviceNameSize);
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - name)
                                          : static_cast<size_t>(kDeviceNameSize);
    const std::string_view bytes(reinterpret_cast<const char*>(name), length);
    // Round-trips through UTF-16 so that invalid byte sequences come back as replacement
    // characters.
    return utf16ToUtf8(utf8ToUtf16(bytes));
}

std::string singleLine(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII control bytes change. Bytes from 0x80 up are kept, so multi-byte UTF-8
        // characters survive.
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return out;
}

}  // namespace kweave::cli
