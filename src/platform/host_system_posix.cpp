/*
 * Answers the host questions on POSIX: never Wine, and the number of open descriptors counted from
 * the entries of /proc/self/fd, or -1 when that folder cannot be listed.
 */
#include <filesystem>
#include <system_error>

#include "host_system.h"

namespace kweave::platform {

bool runsUnderWine() { return false; }

int openHandleCount() {
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    if (error) return -1;
    int count = 0;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return -1;
        ++count;
    }
    return count;
}

}  // namespace kweave::platform
