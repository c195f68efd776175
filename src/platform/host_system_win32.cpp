#include <windows.h>

#include "host_system.h"

namespace kweave::platform {

bool runsUnderWine() {
    // Wine's ntdll exports its own version call; Windows' never has.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

int openHandleCount() {
    DWORD count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &count)) return -1;
    return static_cast<int>(count);
}

}  // namespace kweave::platform
