// The command line as UTF-8 words, from the wide one Windows keeps: the
// narrow argv of main() is in the ANSI code page.
#pragma once

#include <string>
#include <vector>

namespace kweave::wintest {

std::vector<std::wstring> wideArguments();
std::string narrow(const std::wstring& text);

}  // namespace kweave::wintest
