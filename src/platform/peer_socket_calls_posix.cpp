/*
 * Gives the POSIX forms of the peer calls: receiveFrom reads one datagram with recvfrom, asking
 * MSG_DONTWAIT on that call alone when it must not block, and copies out the sender;
 * sendWithoutDelay sets TCP_NODELAY.
 */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "peer_socket_calls.h"

namespace kweave::platform {
namespace {

NetError errorFrom(int code) {
    // EAGAIN and EWOULDBLOCK may be different numbers, so both map to WouldBlock; everything else
    // is Other.
    if (code == EAGAIN || code == EWOULDBLOCK) return {NetErrorKind::WouldBlock, code};
    return {NetErrorKind::Other, code};
}

}  // namespace

ReceivedDatagram receiveFrom(SocketHandle socket, void* buffer, std::size_t size, Blocking wait) {
    ReceivedDatagram received;
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(static_cast<int>(socket), buffer, size, wait == Blocking::No ? MSG_DONTWAIT : 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        // A signal that cut the call short retries the read.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            received.result = {-1, errorFrom(errno)};
            return received;
        }
        received.result = {n, {}};
        // s_addr is already in network order, as Ipv4Bytes holds it; only the port is turned to
        // host order.
        std::memcpy(received.from.address.data(), &from.sin_addr.s_addr, 4);
        received.from.port = ntohs(from.sin_port);
        return received;
    }
}

NetError sendWithoutDelay(SocketHandle socket) {
    const int on = 1;
    if (::setsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0) return {};
    return errorFrom(errno);
}

}  // namespace kweave::platform
