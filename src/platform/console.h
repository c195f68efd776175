// The terminal (a console on Windows) a stream writes to, as the command
// line draws on it.
#pragma once

#include <cstddef>
#include <cstdio>

namespace kweave::platform {

// Whether stream goes to a terminal rather than a file or a pipe.
bool isTerminal(std::FILE* stream);

struct ConsoleSize {
    std::size_t columns = 0;  // 0: unknown
    std::size_t rows = 0;     // 0: unknown
};
ConsoleSize consoleSize(std::FILE* stream);

// Makes the terminal act on VT escape sequences (cursor moves, clearing a
// line). True where it does: always on POSIX terminals; a Windows console
// has to be asked, and an old one may refuse.
bool enableEscapeSequences(std::FILE* stream);

// Raises the limit on open files and sockets to the most allowed, where the
// system has such a limit.
void raiseOpenFileLimit();

}  // namespace kweave::platform
