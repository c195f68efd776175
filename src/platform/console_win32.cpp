/*
 * Console calls over the stream's Win32 handle. A stream counts as a terminal only when
 * GetConsoleMode accepts its handle; size and escape-sequence mode are read and set on that same
 * handle.
 */
#include <windows.h>
#include <io.h>

#include "console.h"

namespace kweave::platform {
namespace {

// The console behind stream; nullptr when it is a file, a pipe or NUL.
HANDLE consoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

}  // namespace

bool isTerminal(std::FILE* stream) { return consoleOf(stream) != nullptr; }

ConsoleSize consoleSize(std::FILE* stream) {
    const HANDLE console = consoleOf(stream);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == nullptr || !::GetConsoleScreenBufferInfo(console, &info)) return {};
    // Size of the visible window, not of the scroll buffer; the edges are inclusive, so Left 0 and
    // Right 119 give 120 columns.
    return {static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1),
            static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

bool enableEscapeSequences(std::FILE* stream) {
    const HANDLE console = consoleOf(stream);
    DWORD mode = 0;
    if (console == nullptr || !::GetConsoleMode(console, &mode)) return false;
    // When the flag is already on, no SetConsoleMode call is made; otherwise it is added to the
    // current mode bits, and a console that refuses gives false.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != FALSE;
}

// Windows has no such limit on sockets.
void raiseOpenFileLimit() {}

}  // namespace kweave::platform
