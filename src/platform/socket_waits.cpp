// The waits and sends built on the system calls, the same on every system.
#include <algorithm>

#include "socket.h"
#include "socket_poll.h"

namespace kweave::platform {
namespace {

using Clock = std::chrono::steady_clock;

int waitFor(SocketHandle socket, short wanted, Clock::time_point deadline) {
    PollEntry entry{socket, wanted, 0};
    // A deadline already passed gives zero, which makes the poll return at once.
    const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
    const WaitOutcome outcome = waitSockets({&entry, 1}, std::chrono::ceil<std::chrono::milliseconds>(left));
    // Gives -1 on failure, 0 on timeout and 1 when the socket reported anything, errors and
    // hang-up included, not only what was wanted.
    if (outcome.error.failed()) return -1;
    return outcome.ready > 0 ? 1 : 0;
}

}  // namespace

int millisecondsUntil(Clock::time_point deadline) {
    // Rounded up: a wait that ends a fraction of a millisecond early would
    // only come back to wait for nothing.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline in the past gives 0, never a negative count.
    return left > 0 ? static_cast<int>(left) : 0;
}

int waitReadable(SocketHandle socket, Clock::time_point deadline) { return waitFor(socket, kPollReadable, deadline); }

int waitWritable(SocketHandle socket, Clock::time_point deadline) { return waitFor(socket, kPollWritable, deadline); }

NetError connectBefore(SocketHandle socket, const Endpoint& peer, Clock::time_point deadline) {
    const NetError started = connectTo(socket, peer);
    // Success and any immediate failure are final; only a connect still under way is waited on.
    if (started.kind != NetErrorKind::InProgress) return started;
    const int ready = waitWritable(socket, deadline);
    // These carry code 0, since the failure came from the wait, not from the connect.
    if (ready == 0) return {NetErrorKind::TimedOut, 0};
    if (ready < 0) return {NetErrorKind::Other, 0};
    // Writable means the connect has finished; whether it succeeded is read from the socket's
    // pending error.
    return pendingError(socket);
}

bool sendAllBefore(SocketHandle socket, const void* bytes, std::size_t size, Clock::time_point deadline) {
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    std::size_t left = size;
    while (left > 0) {
        const IoResult sent = sendNow(socket, next, left);
        // A short send moves on and loops: 1000 bytes may go as 600, then 400.
        if (sent.ok() && sent.bytes > 0) {
            next += sent.bytes;
            left -= static_cast<std::size_t>(sent.bytes);
            continue;
        }
        // A send of zero bytes or any error but would-block ends in failure, as does a wait that
        // times out or fails.
        if (sent.ok() || sent.error.kind != NetErrorKind::WouldBlock) return false;
        if (waitWritable(socket, deadline) <= 0) return false;
    }
    return true;
}

}  // namespace kweave::platform
