#include "tcp_connections.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "frame_codec.h"

namespace kweave::sim {

bool InboundRequest::readAvailable() {
    // Room for the largest request (a firmware chunk) in one read.
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd.get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
            if (requestComplete(bytes)) return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        if (n < 0 && errno == EINTR) continue;
        return true;  // end of stream or a reset
    }
}

bool OutboundReply::onReady(short revents, Clock::time_point now) {
    if (holding) return (revents & (POLLERR | POLLHUP)) == 0;
    // A connection that failed fails the send below as well; only a reset
    // needs to know first that the connection is up.
    if (sent == 0 && resetWhenConnected) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
        // A zero linger time makes close() abort the connection with RST.
        const linger abort{1, 0};
        ::setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        fd.reset();
        return false;
    }
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    if (holdOpenMs <= 0) return false;
    holding = true;
    deadline = now + std::chrono::milliseconds(holdOpenMs);
    return true;
}

}  // namespace kweave::sim
