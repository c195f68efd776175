// The wake-up as an eventfd (Linux): a counter that reads as readable while
// it is not zero.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "wake_signal.h"

namespace kweave::platform {

WakeSignal::WakeSignal() {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd >= 0) handle_ = fd;
}

WakeSignal::~WakeSignal() { closeSocket(handle_); }

void WakeSignal::signal() const {
    if (!valid()) return;
    const std::uint64_t one = 1;
    const ssize_t written = ::write(static_cast<int>(handle_), &one, sizeof one);
    (void)written;  // a full counter already means "wake up"
}

void WakeSignal::drain() const {
    std::uint64_t count = 0;
    while (valid() && ::read(static_cast<int>(handle_), &count, sizeof count) > 0) {
    }
}

}  // namespace kweave::platform
