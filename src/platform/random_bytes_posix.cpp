/*
 * Fills the span from getrandom, looping because one call may return fewer bytes than asked.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "random_bytes.h"

namespace kweave::platform {

bool fillRandom(std::span<unsigned char> bytes, std::string& error) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            // An interrupted call is tried again; any other failure returns strerror's text.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace kweave::platform
