// Waiting on a socket until a deadline, the one way every unit of the link
// does it.
#pragma once

#include <chrono>

namespace kweave {

// Milliseconds left until the deadline, 0 once it has passed.
int msUntil(std::chrono::steady_clock::time_point deadline);

// Waits for readability until the deadline: 1 ready, 0 timeout, -1 failure.
int waitReadable(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace kweave
