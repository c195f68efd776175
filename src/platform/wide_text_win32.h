// UTF-8 names as the UTF-16 the wide Win32 calls take, and back; for the
// Win32 sources only.
#pragma once

#include <string>
#include <string_view>

namespace kweave::platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace kweave::platform::win32
