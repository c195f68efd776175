// Sockets over the POSIX calls (Linux).
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "network_start.h"
#include "socket.h"

namespace kweave::platform {
namespace {

// The handle holds the file descriptor itself.
int fdOf(SocketHandle socket) { return static_cast<int>(socket); }

// EWOULDBLOCK gets a label of its own only where it differs from EAGAIN, since a duplicate case
// label would not compile.
NetError errorFrom(int code) {
    switch (code) {
        case 0: return {};
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return {NetErrorKind::WouldBlock, code};
        case EINPROGRESS: return {NetErrorKind::InProgress, code};
        case ETIMEDOUT: return {NetErrorKind::TimedOut, code};
        case ECONNABORTED: return {NetErrorKind::ConnectionAborted, code};
        case EADDRINUSE: return {NetErrorKind::AddressInUse, code};
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM: return {NetErrorKind::OutOfResources, code};
        default: return {NetErrorKind::Other, code};
    }
}

NetError lastError() { return errorFrom(errno); }

// For calls that return 0 on success and -1 with errno set.
NetError outcome(int result) { return result == 0 ? NetError{} : lastError(); }

// The four address bytes are copied as they lie, already in network order; only the port is
// converted.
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

// A count of 0 is a success, such as a stream peer that closed; only a negative count reads errno.
IoResult ioResult(ssize_t n) {
    if (n >= 0) return {n, {}};
    return {-1, lastError()};
}

int setFlag(SocketHandle socket, int level, int option) {
    const int on = 1;
    return ::setsockopt(fdOf(socket), level, option, &on, sizeof on);
}

}  // namespace

std::string NetError::text() const {
    // A code of 0 can still carry a kind, such as the TimedOut that connectBefore builds, so it
    // gets words of its own.
    if (code == 0) return kind == NetErrorKind::TimedOut ? "timed out" : failed() ? "failed" : "no error";
    return std::strerror(code);
}

void Socket::close() {
    // Resetting handle_ makes a second close do nothing rather than close a descriptor number the
    // system may have handed out again.
    if (handle_ != kNoSocket) ::close(fdOf(handle_));
    handle_ = kNoSocket;
}

void closeSocket(SocketHandle handle) {
    if (handle != kNoSocket) ::close(fdOf(handle));
}

OpenedSocket openSocket(SocketType type, Blocking blocking) {
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started with exec.
    int kind = (type == SocketType::Tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
    if (blocking == Blocking::No) kind |= SOCK_NONBLOCK;
    const int fd = ::socket(AF_INET, kind, 0);
    if (fd < 0) return {Socket{}, lastError()};
    return {Socket(fd), {}};
}

// Linux never lets a second socket bind a port another one holds unless both
// ask for sharing (SO_REUSEPORT); SO_REUSEADDR only lets a bind pass over
// connections in TIME_WAIT.
NetError bindSocket(SocketHandle socket, const Endpoint& local, PortUse use) {
    // Set before bind, with its result ignored, so bind's own outcome is what comes back.
    if (use == PortUse::Restartable) setFlag(socket, SOL_SOCKET, SO_REUSEADDR);
    const sockaddr_in address = toSockaddr(local);
    return outcome(::bind(fdOf(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

Endpoint localEndpoint(SocketHandle socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // On failure the default Endpoint comes back.
    if (::getsockname(fdOf(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return {addressOf(address), ntohs(address.sin_port)};
}

NetError listenOn(SocketHandle socket, int backlog) { return outcome(::listen(fdOf(socket), backlog)); }

int largestBacklog() { return SOMAXCONN; }

NetError enableBroadcast(SocketHandle socket) { return outcome(setFlag(socket, SOL_SOCKET, SO_BROADCAST)); }

NetError setReceiveBuffer(SocketHandle socket, int bytes) {
    return outcome(::setsockopt(fdOf(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes));
}

// Defers the choice of local port to connect, so a bind with port 0 does not reserve one early;
// the result is ignored.
void chooseSourcePortOnConnect(SocketHandle socket) { setFlag(socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT); }

void resetOnClose(SocketHandle socket) {
    // l_onoff 1 with l_linger 0 makes close send a reset and drop unsent data.
    const linger abort{1, 0};
    ::setsockopt(fdOf(socket), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

NetError connectTo(SocketHandle socket, const Endpoint& peer) {
    const sockaddr_in address = toSockaddr(peer);
    return outcome(::connect(fdOf(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

NetError pendingError(SocketHandle socket) {
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the result of a finished non-blocking connect; 0 there maps to no error.
    if (::getsockopt(fdOf(socket), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return lastError();
    return errorFrom(error);
}

AcceptedConnection acceptConnection(SocketHandle listener, Blocking blocking) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // The accepted descriptor gets its mode and close-on-exec in the same call.
    const int flags = SOCK_CLOEXEC | (blocking == Blocking::No ? SOCK_NONBLOCK : 0);
    for (;;) {
        const int fd = ::accept4(fdOf(listener), reinterpret_cast<sockaddr*>(&peer), &peerLength, flags);
        if (fd >= 0) return {Socket(fd), addressOf(peer), {}};
        // A signal interrupting the accept makes it try again; peer and peerLength are simply
        // written anew.
        if (errno != EINTR) return {Socket{}, {}, lastError()};
    }
}

IoResult sendGathered(SocketHandle socket, std::span<const ByteRange> parts) {
    // Room for eight parts; a ninth fails with EMSGSIZE before anything is sent.
    iovec pieces[8];
    msghdr message{};
    size_t used = 0;
    for (const ByteRange& part : parts) {
        if (used == sizeof pieces / sizeof pieces[0]) return {-1, errorFrom(EMSGSIZE)};
        pieces[used++] = {const_cast<void*>(part.data), part.size};
    }
    message.msg_iov = pieces;
    message.msg_iovlen = used;
    for (;;) {
        // MSG_NOSIGNAL turns a send to a closed peer into EPIPE instead of SIGPIPE; an interrupted
        // send is repeated.
        const ssize_t n = ::sendmsg(fdOf(socket), &message, MSG_NOSIGNAL);
        if (n >= 0 || errno != EINTR) return ioResult(n);
    }
}

IoResult sendNow(SocketHandle socket, const void* bytes, std::size_t size) {
    for (;;) {
        // MSG_DONTWAIT makes this one call non-blocking even on a blocking socket.
        const ssize_t n = ::send(fdOf(socket), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0 || errno != EINTR) return ioResult(n);
    }
}

IoResult sendDatagramTo(SocketHandle socket, const void* bytes, std::size_t size, const Endpoint& peer) {
    const sockaddr_in address = toSockaddr(peer);
    return ioResult(
        ::sendto(fdOf(socket), bytes, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

IoResult sendDatagramFrom(SocketHandle socket, const Ipv4Bytes& from, const Endpoint& peer, const void* bytes,
                          std::size_t size) {
    sockaddr_in address = toSockaddr(peer);
    iovec data{const_cast<void*>(bytes), size};
    // The source address rides along with the datagram.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &address;
    message.msg_namelen = sizeof address;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Cannot be null here: control is sized for exactly one header with its in_pktinfo.
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    // Only ipi_spec_dst is set; ipi_ifindex stays 0, leaving the interface to the routing table.
    in_pktinfo info{};
    std::memcpy(&info.ipi_spec_dst.s_addr, from.data(), 4);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return ioResult(::sendmsg(fdOf(socket), &message, MSG_NOSIGNAL));
}

IoResult receive(SocketHandle socket, void* buffer, std::size_t size, Blocking wait) {
    // MSG_DONTWAIT applies to this call only; the socket's own mode is left as it is.
    const int flags = wait == Blocking::No ? MSG_DONTWAIT : 0;
    for (;;) {
        const ssize_t n = ::recv(fdOf(socket), buffer, size, flags);
        if (n >= 0 || errno != EINTR) return ioResult(n);
    }
}

}  // namespace kweave::platform
