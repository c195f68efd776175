#include "socket_util.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kweave::sim {
namespace {

bool bindTo(int fd, Ipv4 ip, uint16_t port) {
    const sockaddr_in address = makeAddress(ip, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::string failure(const char* what, Ipv4 ip, uint16_t port) {
    return std::string(what) + " " + describeEndpoint(ip, port) + ": " + std::strerror(errno);
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

sockaddr_in makeAddress(Ipv4 ip, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    std::memcpy(&address.sin_addr.s_addr, ip.data(), 4);  // already in network order
    return address;
}

Ipv4 addressOf(const sockaddr_in& address) {
    Ipv4 ip{};
    std::memcpy(ip.data(), &address.sin_addr.s_addr, 4);
    return ip;
}

std::string describeEndpoint(Ipv4 ip, uint16_t port) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]) + ":" + std::to_string(port);
}

Fd openTcpListener(Ipv4 ip, uint16_t port, std::string* error) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        if (error) *error = failure("cannot create a TCP socket for", ip, port);
        return {};
    }
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The kernel's own cap: a PC that opens many exchanges to one device at
    // once (or a flood) waits in the queue instead of having its connection
    // dropped and retried a second later.
    if (!bindTo(fd.get(), ip, port) || ::listen(fd.get(), SOMAXCONN) != 0) {
        if (error) *error = failure("cannot listen on TCP", ip, port);
        return {};
    }
    return fd;
}

Fd openUdpReceiver(Ipv4 ip, uint16_t port, std::string* error) {
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid() || !bindTo(fd.get(), ip, port)) {
        if (error) *error = failure("cannot bind UDP", ip, port);
        return {};
    }
    return fd;
}

bool sendDatagramFrom(Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes) {
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid() || !bindTo(fd.get(), from, 0)) return false;
    const sockaddr_in peer = makeAddress(to, port);
    const ssize_t sent = ::sendto(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    return sent == static_cast<ssize_t>(bytes.size());
}

Fd openUdpSender(std::string* error) {
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid() && error) *error = std::string("cannot create a UDP socket: ") + std::strerror(errno);
    return fd;
}

bool sendDatagramVia(int sender, Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes) {
    sockaddr_in peer = makeAddress(to, port);
    iovec data{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    // The source address rides along with each datagram.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof peer;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    std::memcpy(&info.ipi_spec_dst.s_addr, from.data(), 4);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return ::sendmsg(sender, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

Fd startConnectFrom(Ipv4 from, Ipv4 to, uint16_t port) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return {};
    // Every reply is a connection of its own and the device closes it first,
    // so its port sits in TIME_WAIT for a minute. Letting connect() choose
    // the port by the whole address pair keeps a long upload (thousands of
    // chunks from one device address) from running out of ports.
    const int on = 1;
    ::setsockopt(fd.get(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    if (!bindTo(fd.get(), from, 0)) return {};
    const sockaddr_in peer = makeAddress(to, port);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 && errno != EINPROGRESS) {
        return {};
    }
    return fd;
}

}  // namespace kweave::sim
