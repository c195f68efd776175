/*
 * Gives the Winsock forms of the peer calls: receiveFrom checks readiness first when it must not
 * block, then reads one datagram and its sender with recvfrom; sendWithoutDelay sets TCP_NODELAY.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "peer_socket_calls.h"
#include "socket_poll.h"
#include "win32_socket_errors.h"

namespace kweave::platform {

ReceivedDatagram receiveFrom(SocketHandle socket, void* buffer, std::size_t size, Blocking wait) {
    ReceivedDatagram received;
    // Winsock has no per-call MSG_DONTWAIT: a blocking socket is asked only
    // once it has something.
    if (wait == Blocking::No && waitReadable(socket, std::chrono::steady_clock::now()) != 1) {
        received.result = {-1, {NetErrorKind::WouldBlock, WSAEWOULDBLOCK}};
        return received;
    }
    sockaddr_in from{};
    int length = sizeof from;
    // Winsock's recvfrom takes a char pointer and an int length, hence the casts.
    const int n = ::recvfrom(static_cast<SOCKET>(socket), static_cast<char*>(buffer), static_cast<int>(size), 0,
                             reinterpret_cast<sockaddr*>(&from), &length);
    if (n == SOCKET_ERROR) {
        received.result = {-1, win32::lastError()};
        return received;
    }
    received.result = {n, {}};
    // s_addr is already in network order, as Ipv4Bytes holds it; only the port is turned to host
    // order.
    std::memcpy(received.from.address.data(), &from.sin_addr.s_addr, 4);
    received.from.port = ntohs(from.sin_port);
    return received;
}

NetError sendWithoutDelay(SocketHandle socket) {
    // Winsock's setsockopt takes the value through a char pointer, so the BOOL is passed by
    // address.
    const BOOL on = TRUE;
    if (::setsockopt(static_cast<SOCKET>(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                     sizeof on) == 0)
        return {};
    return win32::lastError();
}

}  // namespace kweave::platform
