// Waiting on sockets with ppoll (Linux): to the microsecond.
#include <poll.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "socket_poll.h"

namespace kweave::platform {
namespace {

// Only readable and writable are asked for, because poll reports error and hang-up without being
// asked.
short toPoll(short wanted) {
    short events = 0;
    if (wanted & kPollReadable) events |= POLLIN;
    if (wanted & kPollWritable) events |= POLLOUT;
    return events;
}

short fromPoll(short revents) {
    short happened = 0;
    if (revents & POLLIN) happened |= kPollReadable;
    if (revents & POLLOUT) happened |= kPollWritable;
    // An invalid descriptor (POLLNVAL) is reported as an error as well.
    if (revents & (POLLERR | POLLNVAL)) happened |= kPollError;
    if (revents & POLLHUP) happened |= kPollHangUp;
    return happened;
}

timespec asTimespec(std::chrono::microseconds wait) {
    // A deadline already passed becomes a zero wait, which makes ppoll check once and return.
    if (wait.count() < 0) wait = std::chrono::microseconds(0);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    // Example: 1,500,000 microseconds split into 1 second and 500,000,000 nanoseconds.
    const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(rest.count())};
}

}  // namespace

WaitOutcome waitSockets(std::span<PollEntry> entries, std::chrono::microseconds timeout) {
    std::vector<pollfd> fds(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // poll() skips a negative descriptor, as kNoSocket asks.
        fds[i] = {static_cast<int>(entries[i].socket), toPoll(entries[i].wanted), 0};
    }
    // A fixed deadline means a retry after a signal waits only for the time left, not the whole
    // timeout again.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up so that a fraction of a microsecond left does not become a zero wait that
        // ends early.
        const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        const timespec wait = asTimespec(left);
        const int ready = ::ppoll(fds.data(), fds.size(), &wait, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        // On failure ready is -1, errno is the code, and the entries' happened fields are left as
        // they were.
        if (ready < 0) return {-1, {NetErrorKind::Other, errno}};
        // Every entry is rewritten, clearing what an earlier wait left; a skipped entry gets 0
        // because poll zeroes its revents.
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i].happened = fromPoll(fds[i].revents);
        return {ready, {}};
    }
}

}  // namespace kweave::platform
