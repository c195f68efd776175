// UTF-8 <-> UTF-16 conversion. Invalid input (broken sequences, overlong
// forms, lone surrogates) becomes U+FFFD, as the platform conversions do.
#pragma once

#include <string>
#include <string_view>

namespace kweave {

std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view bytes);
// Appends one code point (at most U+10FFFF, no surrogate) as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kweave
