/*
 * Provides small blocking TCP helpers over the platform socket layer. Each helper returns an
 * invalid Socket, or false, when any step fails, rather than passing the error on. listenOn binds
 * with restartable port use and a backlog of 16. acceptWithin waits for readability up to a
 * deadline before accepting. receiveExactly loops until the full count has arrived or the peer
 * stops sending.
 */
#include "loopback_ports.h"

#include <chrono>

#include "socket_poll.h"

namespace kweave::bench {

Socket listenOn(const Ipv4& address, uint16_t port) {
    platform::OpenedSocket opened = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes);
    // The steps short-circuit, so bind runs only after a successful open and listen only after a
    // successful bind. Any failure drops the opened socket and returns an invalid one.
    if (opened.error.failed() ||
        platform::bindSocket(opened.socket.handle(), {address, port}, platform::PortUse::Restartable).failed() ||
        platform::listenOn(opened.socket.handle(), 16).failed())
        return {};
    return std::move(opened.socket);
}

uint16_t localPort(const Socket& socket) { return platform::localEndpoint(socket.handle()).port; }

Socket connectTo(const Ipv4& address, uint16_t port) {
    platform::OpenedSocket opened = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes);
    if (opened.error.failed() || platform::connectTo(opened.socket.handle(), {address, port}).failed()) return {};
    return std::move(opened.socket);
}

Socket acceptWithin(const Socket& listener, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // A result of zero or less means the deadline passed or the wait failed. A readable listener
    // has a pending connection for acceptNext to take.
    if (platform::waitReadable(listener.handle(), deadline) <= 0) return {};
    return acceptNext(listener);
}

Socket acceptNext(const Socket& listener) {
    return std::move(platform::acceptConnection(listener.handle(), platform::Blocking::Yes).socket);
}

bool sendAll(const Socket& socket, const uint8_t* bytes, int count) {
    // Loopback takes a benchmark's few kilobytes at once; the deadline only
    // keeps a broken peer from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    return platform::sendAllBefore(socket.handle(), bytes, static_cast<std::size_t>(count), deadline);
}

bool receiveExactly(const Socket& socket, uint8_t* bytes, int count) {
    while (count > 0) {
        const platform::IoResult n = platform::receive(socket.handle(), bytes, static_cast<std::size_t>(count),
                                                       platform::Blocking::Yes);
        // A zero-byte receive means the peer closed before count bytes arrived, which fails the
        // whole read.
        if (!n.ok() || n.bytes == 0) return false;
        // Partial reads move the pointer on: 21 bytes wanted may come as 13 and then 8.
        bytes += n.bytes;
        count -= static_cast<int>(n.bytes);
    }
    return true;
}

}  // namespace kweave::bench
