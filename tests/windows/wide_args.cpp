/*
 * Turns the wide command line Windows keeps into a vector of strings with CommandLineToArgvW, and
 * turns wide text into UTF-8 by asking WideCharToMultiByte for the size first, then converting
 * into a buffer of exactly that size.
 */
#include "wide_args.h"

#include <windows.h>
#include <shellapi.h>

namespace kweave::wintest {

std::vector<std::wstring> wideArguments() {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> out;
    // If CommandLineToArgvW fails, words is null and the result is empty.
    for (int i = 0; words != nullptr && i < count; ++i) out.emplace_back(words[i]);
    ::LocalFree(words);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace kweave::wintest
