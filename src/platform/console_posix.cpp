/*
 * Terminal calls over POSIX: isatty tells a terminal, TIOCGWINSZ gives its size, escape sequences
 * need nothing, and the soft open-file limit is raised to the hard one.
 */
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "console.h"

namespace kweave::platform {

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

ConsoleSize consoleSize(std::FILE* stream) {
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row};
}

bool enableEscapeSequences(std::FILE*) { return true; }

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace kweave::platform
