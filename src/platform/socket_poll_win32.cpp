// Waiting on sockets with WSAPoll, to the millisecond.
#include <winsock2.h>
#include <windows.h>

#include <vector>

#include "socket_poll.h"
#include "win32_socket_errors.h"

namespace kweave::platform {
namespace {

// Only the readable and writable bits carry over; any other bits in wanted are dropped, so an
// entry that wants neither is polled with events 0.
short toPoll(short wanted) {
    short events = 0;
    if (wanted & kPollReadable) events |= POLLRDNORM;
    if (wanted & kPollWritable) events |= POLLWRNORM;
    return events;
}

// Readable covers normal and priority-band data, and POLLNVAL is reported as kPollError along with
// POLLERR.
short fromPoll(short revents) {
    short happened = 0;
    if (revents & (POLLRDNORM | POLLRDBAND)) happened |= kPollReadable;
    if (revents & POLLWRNORM) happened |= kPollWritable;
    if (revents & (POLLERR | POLLNVAL)) happened |= kPollError;
    if (revents & POLLHUP) happened |= kPollHangUp;
    return happened;
}

}  // namespace

WaitOutcome waitSockets(std::span<PollEntry> entries, std::chrono::microseconds timeout) {
    // WSAPoll refuses an invalid socket where poll() skips it: only the
    // valid entries go in.
    std::vector<WSAPOLLFD> fds;
    // from[k] is the index in entries of fds[k], so results go back to the right entries even
    // after skipped ones.
    std::vector<std::size_t> from;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].happened = 0;
        if (entries[i].socket == kNoSocket) continue;
        fds.push_back({win32::socketOf(entries[i].socket), toPoll(entries[i].wanted), 0});
        from.push_back(i);
    }
    // Rounded up so a sub-millisecond timeout still waits: 1500 µs becomes 2 ms. A negative
    // timeout becomes 0, never -1, which WSAPoll would take as an endless wait.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    const int waitMs = ms < 0 ? 0 : static_cast<int>(ms);
    // With nothing to poll, the wait is a plain sleep that reports zero ready.
    if (fds.empty()) {
        ::Sleep(static_cast<DWORD>(waitMs));
        return {0, {}};
    }
    const int ready = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), waitMs);
    if (ready == SOCKET_ERROR) return {-1, win32::lastError()};
    // Reached only on success; entries without a socket keep happened at 0.
    for (std::size_t k = 0; k < fds.size(); ++k) entries[from[k]].happened = fromPoll(fds[k].revents);
    return {ready, {}};
}

}  // namespace kweave::platform
