#include "socket_wait.h"

#include <poll.h>

#include <cerrno>

namespace kweave {

int msUntil(std::chrono::steady_clock::time_point deadline) {
    // Rounded up: a wait that ends a fraction of a millisecond early would
    // only come back to wait for nothing.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

int waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    pollfd waitFor{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&waitFor, 1, msUntil(deadline));
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

}  // namespace kweave
