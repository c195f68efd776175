/*
 * Finds port numbers free for both TCP and UDP: the system picks a TCP port, then UDP tries the
 * same number. PortHolder keeps a port taken through its socket.
 */
#include "free_port.h"

#include <stdexcept>

#include "socket.h"

namespace kweave::sim {
namespace {

// Binds type on port (0 = let the system choose) on every local address.
platform::Socket boundSocket(platform::SocketType type, uint16_t port) {
    platform::OpenedSocket opened = platform::openSocket(type, platform::Blocking::Yes);
    // Any open or bind failure returns a default Socket, which callers check with valid().
    if (opened.error.failed() || platform::bindSocket(opened.socket.handle(), {{}, port}).failed()) return {};
    return std::move(opened.socket);
}

}  // namespace

uint16_t freePortPair() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        platform::Socket tcp = boundSocket(platform::SocketType::Tcp, 0);
        // If TCP fails even on port 0, the search stops and the exception below is thrown.
        if (!tcp.valid()) break;
        const uint16_t port = platform::localEndpoint(tcp.handle()).port;
        const platform::Socket udp = boundSocket(platform::SocketType::Udp, port);
        // TCP closes only after the UDP attempt, so the number stays held while UDP binds.
        tcp.close();
        if (udp.valid()) return port;
    }
    throw std::runtime_error("no port free for both TCP and UDP");
}

uint16_t freePortPairOtherThan(uint16_t taken) {
    for (;;) {
        const uint16_t port = freePortPair();
        if (port != taken) return port;
    }
}

PortHolder::PortHolder(Kind kind, uint16_t port)
    : socket_(boundSocket(kind == Tcp ? platform::SocketType::Tcp : platform::SocketType::Udp, port)) {
    if (socket_.valid() && kind == Tcp) platform::listenOn(socket_.handle(), 1);
}

PortHolder::~PortHolder() = default;

}  // namespace kweave::sim
