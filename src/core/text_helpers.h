// Conversions at the boundary between the user interface's wide (UTF-16)
// text and the UTF-8 bytes that device names travel in.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kweave {

// UTF-8 bytes of text followed by one zero byte; logs the code unit and byte
// counts. The caller owns the buffer.
std::unique_ptr<char[]> wideToUtf8(std::u16string_view text);

// Wide text of zero-terminated UTF-8 bytes, read up to the first zero byte or
// maxBytes bytes, whichever comes first (a full 32-byte name field has no
// terminator).
std::u16string utf8ToWide(const char* bytes, size_t maxBytes = static_cast<size_t>(-1));

}  // namespace kweave
