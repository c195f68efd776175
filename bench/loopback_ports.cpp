#include "loopback_ports.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace kweave::bench {
namespace {

sockaddr_in socketAddress(const Ipv4& address, uint16_t port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    std::memcpy(&out.sin_addr, address.data(), 4);
    out.sin_port = htons(port);
    return out;
}

int bound(int type, const Ipv4& address, uint16_t port) {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    if (type == SOCK_STREAM) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in where = socketAddress(address, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int listenOn(const Ipv4& address, uint16_t port) {
    const int fd = bound(SOCK_STREAM, address, port);
    if (fd >= 0 && listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

uint16_t localPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

int connectTo(const Ipv4& address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in where = socketAddress(address, port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const uint8_t* bytes, int count) {
    while (count > 0) {
        const ssize_t n = send(fd, bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<int>(n);
    }
    return true;
}

bool receiveExactly(int fd, uint8_t* bytes, int count) {
    while (count > 0) {
        const ssize_t n = recv(fd, bytes, static_cast<size_t>(count), 0);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<int>(n);
    }
    return true;
}

}  // namespace kweave::bench
