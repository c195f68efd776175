/*
 * Converts between UTF-16 text and zero-terminated UTF-8 byte buffers through the utf8 helpers.
 */
#include "text_helpers.h"

#include <cstring>

#include "diagnostics.h"
#include "utf8.h"

namespace kweave {

std::unique_ptr<char[]> wideToUtf8(std::u16string_view text) {
    const std::string utf8 = utf16ToUtf8(text);
    const auto n = static_cast<int>(text.size());
    const auto len = static_cast<int>(utf8.size());
    auto buffer = std::make_unique<char[]>(utf8.size() + 1);
    std::memcpy(buffer.get(), utf8.data(), utf8.size());
    buffer[utf8.size()] = '\0';
    diagPrintf("---n : %d, len:%d ---\n", n, len);
    return buffer;
}

std::u16string utf8ToWide(const char* bytes, size_t maxBytes) {
    if (bytes == nullptr) return {};
    // strnlen stops at maxBytes, so a field filled to its size with no zero byte is read whole and
    // never past its end.
    return utf8ToUtf16(std::string_view(bytes, strnlen(bytes, maxBytes)));
}

}  // namespace kweave
