// An owned socket and the calls the link and the simulator make on one. A
// Windows socket is a 64-bit handle and a POSIX one a small int: both fit a
// SocketHandle, and kNoSocket is invalid on both.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "net_types.h"

namespace kweave::platform {

using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Closes its handle when it goes; moves, never copies.
class Socket {
public:
    Socket() = default;
    explicit Socket(SocketHandle handle) : handle_(handle) {}
    ~Socket() { close(); }
    Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, kNoSocket)) {}
    Socket& operator=(Socket&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, kNoSocket);
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SocketHandle handle() const { return handle_; }
    bool valid() const { return handle_ != kNoSocket; }
    SocketHandle release() { return std::exchange(handle_, kNoSocket); }
    void close();

private:
    SocketHandle handle_ = kNoSocket;
};

// Closes a handle that no Socket owns.
void closeSocket(SocketHandle handle);

enum class SocketType { Udp, Tcp };
enum class Blocking { Yes, No };

struct OpenedSocket {
    Socket socket;
    NetError error;
};

// A new IPv4 socket, not inherited by child processes. Starts the network
// first where the system needs that.
OpenedSocket openSocket(SocketType type, Blocking blocking);

// How a bound port may be shared. No other process may take a port this
// program listens on (a second copy must fail to start, not steal half the
// replies); Restartable also lets a restart bind while the previous run's
// connections still linger in TIME_WAIT.
enum class PortUse { Exclusive, Restartable };
NetError bindSocket(SocketHandle socket, const Endpoint& local, PortUse use = PortUse::Exclusive);
// The address and port the socket is bound to (the port bind chose for 0).
Endpoint localEndpoint(SocketHandle socket);

NetError listenOn(SocketHandle socket, int backlog);
// The largest backlog the system takes.
int largestBacklog();

NetError enableBroadcast(SocketHandle socket);
NetError setReceiveBuffer(SocketHandle socket, int bytes);
// Lets connect() choose the source port by the whole address pair, where the
// system can: many short connections from one address then do not run out
// of ports while earlier ones sit in TIME_WAIT.
void chooseSourcePortOnConnect(SocketHandle socket);
// Makes the coming close() abort the connection with a reset.
void resetOnClose(SocketHandle socket);

// Connects; on a non-blocking TCP socket the result is mostly InProgress.
// A UDP socket only takes the peer as its default destination.
NetError connectTo(SocketHandle socket, const Endpoint& peer);
// The error a non-blocking connect ended with (None once it is up).
NetError pendingError(SocketHandle socket);
// Connects a non-blocking TCP socket, waiting for the handshake until the
// deadline: None once connected, TimedOut when the deadline came first, or
// why the connection failed.
NetError connectBefore(SocketHandle socket, const Endpoint& peer, std::chrono::steady_clock::time_point deadline);

struct AcceptedConnection {
    Socket socket;
    Ipv4Bytes peer{};
    NetError error;  // WouldBlock: nothing queued
};
AcceptedConnection acceptConnection(SocketHandle listener, Blocking blocking);

struct ByteRange {
    const void* data = nullptr;
    std::size_t size = 0;
};

// One send of several pieces (one datagram by UDP), never raising SIGPIPE.
IoResult sendGathered(SocketHandle socket, std::span<const ByteRange> parts);
// A send that returns at once with what fitted (WouldBlock when nothing did).
IoResult sendNow(SocketHandle socket, const void* bytes, std::size_t size);
// Sends all of it, waiting for room until the deadline; false when the
// connection failed or the deadline passed first.
bool sendAllBefore(SocketHandle socket, const void* bytes, std::size_t size,
                   std::chrono::steady_clock::time_point deadline);
IoResult sendDatagramTo(SocketHandle socket, const void* bytes, std::size_t size, const Endpoint& peer);
// One datagram that leaves from `from` (a local address) whatever the
// socket is bound to, so one socket sends for many local addresses.
IoResult sendDatagramFrom(SocketHandle socket, const Ipv4Bytes& from, const Endpoint& peer, const void* bytes,
                          std::size_t size);

// Receives what is there. Blocking::No returns WouldBlock at once when
// nothing is; Blocking::Yes waits for something (or the end of the stream,
// bytes == 0).
IoResult receive(SocketHandle socket, void* buffer, std::size_t size, Blocking wait);

}  // namespace kweave::platform
