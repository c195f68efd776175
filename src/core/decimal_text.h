// Numbers typed into cells and edits are read the forgiving way the device
// tools always have: leading blanks skipped, an optional sign, then digits up
// to the first non-digit. Text without digits reads as 0, so "12ab" is 12
// and " 7x" is 7; the caller cuts the value to the command's width ("-1"
// goes out as a 16-bit group ID of 65535).
#pragma once

#include <string_view>

namespace kweave::core {

// The value, saturated to the int range. Text is UTF-8; any byte outside
// ASCII ends the number like any other non-digit.
int readDecimal(std::string_view text);

}  // namespace kweave::core
