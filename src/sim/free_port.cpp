#include "free_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kweave::sim {
namespace {

sockaddr_in anyAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return address;
}

// Binds type on port (0 = let the kernel choose); returns the socket or -1.
int bindSocket(int type, uint16_t port) {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in address = anyAddress(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

uint16_t boundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace

uint16_t freePortPair() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int tcp = bindSocket(SOCK_STREAM, 0);
        if (tcp < 0) break;
        const uint16_t port = boundPort(tcp);
        const int udp = bindSocket(SOCK_DGRAM, port);
        close(tcp);
        if (udp >= 0) {
            close(udp);
            return port;
        }
    }
    throw std::runtime_error("no port free for both TCP and UDP");
}

uint16_t freePortPairOtherThan(uint16_t taken) {
    for (;;) {
        const uint16_t port = freePortPair();
        if (port != taken) return port;
    }
}

PortHolder::PortHolder(Kind kind, uint16_t port) : fd_(bindSocket(kind == Tcp ? SOCK_STREAM : SOCK_DGRAM, port)) {
    if (fd_ >= 0 && kind == Tcp) listen(fd_, 1);
}

PortHolder::~PortHolder() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace kweave::sim
