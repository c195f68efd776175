// Sockets over Winsock 2.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <mswsock.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "network_start.h"
#include "socket.h"
#include "win32_socket_errors.h"

namespace kweave::platform {
namespace {

using win32::errorFrom;
using win32::handleOf;
using win32::lastError;
using win32::socketOf;

// Winsock calls return 0 on success; anything else is read through lastError.
NetError outcome(int result) { return result == 0 ? NetError{} : lastError(); }

sockaddr_in toSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::memcpy(&address.sin_addr.s_addr, endpoint.address.data(), 4);
    address.sin_port = htons(endpoint.port);
    return address;
}

Ipv4Bytes addressOf(const sockaddr_in& address) {
    Ipv4Bytes ip{};
    std::memcpy(ip.data(), &address.sin_addr.s_addr, 4);
    return ip;
}

// Winsock takes option values as char pointers, with BOOL for on/off options.
int setFlag(SocketHandle socket, int level, int option) {
    const BOOL on = TRUE;
    return ::setsockopt(socketOf(socket), level, option, reinterpret_cast<const char*>(&on), sizeof on);
}

// FIONBIO with 1 makes the socket non-blocking and with 0 blocking; its result is ignored.
void setBlocking(SocketHandle socket, Blocking blocking) {
    u_long nonBlocking = blocking == Blocking::No ? 1 : 0;
    ::ioctlsocket(socketOf(socket), FIONBIO, &nonBlocking);
}

// A zero timeout only asks whether data is there right now.
bool readableNow(SocketHandle socket) {
    WSAPOLLFD entry{socketOf(socket), POLLRDNORM, 0};
    return ::WSAPoll(&entry, 1, 0) > 0;
}

// A timeout of -1 waits without limit; the result is ignored and the caller's recv reports any
// error.
void waitUntilReadable(SocketHandle socket) {
    WSAPOLLFD entry{socketOf(socket), POLLRDNORM, 0};
    ::WSAPoll(&entry, 1, -1);
}

// Any count but SOCKET_ERROR is a success, 0 included.
IoResult ioResult(int n) {
    if (n != SOCKET_ERROR) return {n, {}};
    return {-1, lastError()};
}

}  // namespace

std::string NetError::text() const {
    if (code == 0) return kind == NetErrorKind::TimedOut ? "timed out" : failed() ? "failed" : "no error";
    char* message = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&message), 0, nullptr);
    // Without a system message the number itself is used, as in "error 12345"; LocalFree takes the
    // buffer the call allocated, or null.
    std::string text = length > 0 ? std::string(message, length) : "error " + std::to_string(code);
    ::LocalFree(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return text;
}

void Socket::close() {
    // Resetting handle_ makes a second close do nothing.
    if (handle_ != kNoSocket) ::closesocket(socketOf(handle_));
    handle_ = kNoSocket;
}

void closeSocket(SocketHandle handle) {
    if (handle != kNoSocket) ::closesocket(socketOf(handle));
}

OpenedSocket openSocket(SocketType type, Blocking blocking) {
    // startNetwork runs before each socket is made; its failure is returned in place of a socket.
    const NetError started = startNetwork();
    if (started.failed()) return {Socket{}, started};
    const bool tcp = type == SocketType::Tcp;
    // WSA_FLAG_NO_HANDLE_INHERIT keeps the socket out of child processes.
    const SOCKET s = ::WSASocketW(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, tcp ? IPPROTO_TCP : IPPROTO_UDP, nullptr, 0,
                                  WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return {Socket{}, lastError()};
    Socket socket(handleOf(s));
    // The mode is set after creation, since the create call takes no mode.
    setBlocking(socket.handle(), blocking);
    if (!tcp) {
        // Otherwise an ICMP "port unreachable" for an earlier datagram ends
        // the next receive with WSAECONNRESET, which POSIX never reports.
        BOOL report = FALSE;
        DWORD returned = 0;
        ::WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
    }
    return {std::move(socket), {}};
}

// SO_REUSEADDR on Windows would let a second process take the port; the
// reply ports are held exclusively instead. A socket with
// SO_EXCLUSIVEADDRUSE binds over its predecessor's connections in TIME_WAIT,
// which is what Restartable asks for on POSIX.
NetError bindSocket(SocketHandle socket, const Endpoint& local, PortUse) {
    // Only a fixed port takes the option; port 0 lets the system choose one. PortUse is ignored
    // here, and the option's own result too.
    if (local.port != 0) setFlag(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE);
    const sockaddr_in address = toSockaddr(local);
    return outcome(::bind(socketOf(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

Endpoint localEndpoint(SocketHandle socket) {
    sockaddr_in address{};
    int length = sizeof address;
    // On failure the default Endpoint comes back.
    if (::getsockname(socketOf(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return {addressOf(address), ntohs(address.sin_port)};
}

NetError listenOn(SocketHandle socket, int backlog) { return outcome(::listen(socketOf(socket), backlog)); }

int largestBacklog() { return SOMAXCONN; }

NetError enableBroadcast(SocketHandle socket) { return outcome(setFlag(socket, SOL_SOCKET, SO_BROADCAST)); }

NetError setReceiveBuffer(SocketHandle socket, int bytes) {
    return outcome(
        ::setsockopt(socketOf(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes));
}

void chooseSourcePortOnConnect(SocketHandle socket) {
#ifdef SO_REUSE_UNICASTPORT
    // Where the headers define the option, the system may share local ports among outgoing
    // connections; otherwise nothing is done.
    setFlag(socket, SOL_SOCKET, SO_REUSE_UNICASTPORT);
#else
    (void)socket;
#endif
}

void resetOnClose(SocketHandle socket) {
    // l_onoff 1 with l_linger 0 makes closesocket send a reset and drop unsent data.
    const linger abort{1, 0};
    ::setsockopt(socketOf(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
}

NetError connectTo(SocketHandle socket, const Endpoint& peer) {
    const sockaddr_in address = toSockaddr(peer);
    // 0 means the connect finished at once.
    if (::connect(socketOf(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return {};
    const NetError error = lastError();
    // A non-blocking connect that has started says "would block" here.
    if (error.kind == NetErrorKind::WouldBlock) return {NetErrorKind::InProgress, error.code};
    return error;
}

NetError pendingError(SocketHandle socket) {
    int error = 0;
    int size = sizeof error;
    // SO_ERROR holds the result of a finished non-blocking connect; 0 there maps to no error.
    if (::getsockopt(socketOf(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) {
        return lastError();
    }
    return errorFrom(error);
}

AcceptedConnection acceptConnection(SocketHandle listener, Blocking blocking) {
    sockaddr_in peer{};
    int peerLength = sizeof peer;
    // Winsock accept takes no flags, so inheritance and mode are set on the new socket afterwards.
    const SOCKET s = ::accept(socketOf(listener), reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (s == INVALID_SOCKET) return {Socket{}, {}, lastError()};
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    Socket socket(handleOf(s));
    // An accepted socket takes the listener's mode; set the one asked for.
    setBlocking(socket.handle(), blocking);
    return {std::move(socket), addressOf(peer), {}};
}

IoResult sendGathered(SocketHandle socket, std::span<const ByteRange> parts) {
    std::vector<WSABUF> pieces;
    pieces.reserve(parts.size());
    for (const ByteRange& part : parts) {
        // WSABUF takes a non-const pointer, hence the cast; the sizes are converted to ULONG.
        pieces.push_back({static_cast<ULONG>(part.size), static_cast<char*>(const_cast<void*>(part.data))});
    }
    DWORD sent = 0;
    if (::WSASend(socketOf(socket), pieces.data(), static_cast<DWORD>(pieces.size()), &sent, 0, nullptr, nullptr) ==
        0) {
        return {static_cast<std::ptrdiff_t>(sent), {}};
    }
    const NetError error = lastError();
    // A connect still under way refuses sends as "not connected" where POSIX
    // says "would block"; a connect that failed has its error pending.
    if (error.code == WSAENOTCONN) {
        const NetError pending = pendingError(socket);
        // A refused connect, for example, leaves its code pending and that code comes back; with
        // nothing pending the caller sees would-block and can wait for writable.
        return {-1, pending.failed() ? pending : NetError{NetErrorKind::WouldBlock, WSAEWOULDBLOCK}};
    }
    return {-1, error};
}

IoResult sendNow(SocketHandle socket, const void* bytes, std::size_t size) {
    // No per-call flag here, unlike POSIX: whether the send can wait depends on the socket's own
    // mode.
    return ioResult(::send(socketOf(socket), static_cast<const char*>(bytes), static_cast<int>(size), 0));
}

IoResult sendDatagramTo(SocketHandle socket, const void* bytes, std::size_t size, const Endpoint& peer) {
    const sockaddr_in address = toSockaddr(peer);
    return ioResult(::sendto(socketOf(socket), static_cast<const char*>(bytes), static_cast<int>(size), 0,
                             reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

// Only the simulator sends for many addresses through one socket; a socket
// of its own per datagram, bound to the source address, does the same.
IoResult sendDatagramFrom(SocketHandle, const Ipv4Bytes& from, const Endpoint& peer, const void* bytes,
                          std::size_t size) {
    // Each datagram gets a fresh non-blocking socket, held by own for this call only.
    const OpenedSocket own = openSocket(SocketType::Udp, Blocking::No);
    if (own.error.failed()) return {-1, own.error};
    // Port 0 skips SO_EXCLUSIVEADDRUSE in bindSocket, so the system chooses the source port.
    const NetError bound = bindSocket(own.socket.handle(), {from, 0});
    if (bound.failed()) return {-1, bound};
    return sendDatagramTo(own.socket.handle(), bytes, size, peer);
}

IoResult receive(SocketHandle socket, void* buffer, std::size_t size, Blocking wait) {
    // Winsock has no per-call non-blocking flag, so a non-blocking receive first polls with a zero
    // timeout and reports would-block when nothing is there.
    if (wait == Blocking::No && !readableNow(socket)) return {-1, {NetErrorKind::WouldBlock, WSAEWOULDBLOCK}};
    for (;;) {
        const int n = ::recv(socketOf(socket), static_cast<char*>(buffer), static_cast<int>(size), 0);
        if (n != SOCKET_ERROR) return {n, {}};
        const int code = ::WSAGetLastError();
        // A datagram longer than the buffer arrives cut, as on POSIX.
        if (code == WSAEMSGSIZE) return {static_cast<std::ptrdiff_t>(size), {}};
        // A blocking receive on a socket in non-blocking mode waits for data and tries again.
        if (code == WSAEWOULDBLOCK && wait == Blocking::Yes) {
            waitUntilReadable(socket);
            continue;
        }
        return {-1, errorFrom(code)};
    }
}

}  // namespace kweave::platform
