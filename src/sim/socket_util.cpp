#include "socket_util.h"

namespace kweave::sim {
namespace {

using platform::Blocking;
using platform::NetError;
using platform::SocketType;

std::string failure(const char* what, Ipv4 ip, uint16_t port, const NetError& error) {
    return std::string(what) + " " + describeEndpoint(ip, port) + ": " + error.text();
}

}  // namespace

std::string describeEndpoint(Ipv4 ip, uint16_t port) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]) + ":" + std::to_string(port);
}

Socket openTcpListener(Ipv4 ip, uint16_t port, std::string* error) {
    platform::OpenedSocket opened = platform::openSocket(SocketType::Tcp, Blocking::No);
    if (opened.error.failed()) {
        if (error) *error = failure("cannot create a TCP socket for", ip, port, opened.error);
        return {};
    }
    // The system's own cap: a PC that opens many exchanges to one device at
    // once (or a flood) waits in the queue instead of having its connection
    // dropped and retried a second later.
    NetError problem = platform::bindSocket(opened.socket.handle(), {ip, port}, platform::PortUse::Restartable);
    if (!problem.failed()) problem = platform::listenOn(opened.socket.handle(), platform::largestBacklog());
    if (problem.failed()) {
        if (error) *error = failure("cannot listen on TCP", ip, port, problem);
        return {};
    }
    return std::move(opened.socket);
}

Socket openUdpReceiver(Ipv4 ip, uint16_t port, std::string* error) {
    platform::OpenedSocket opened = platform::openSocket(SocketType::Udp, Blocking::No);
    NetError problem = opened.error;
    if (!problem.failed()) problem = platform::bindSocket(opened.socket.handle(), {ip, port});
    if (problem.failed()) {
        if (error) *error = failure("cannot bind UDP", ip, port, problem);
        return {};
    }
    return std::move(opened.socket);
}

bool sendDatagramFrom(Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes) {
    const platform::OpenedSocket opened = platform::openSocket(SocketType::Udp, Blocking::No);
    if (opened.error.failed() || platform::bindSocket(opened.socket.handle(), {from, 0}).failed()) return false;
    const platform::IoResult sent = platform::sendDatagramTo(opened.socket.handle(), bytes.data(), bytes.size(),
                                                             {to, port});
    return sent.ok() && sent.bytes == static_cast<std::ptrdiff_t>(bytes.size());
}

Socket openUdpSender(std::string* error) {
    platform::OpenedSocket opened = platform::openSocket(SocketType::Udp, Blocking::No);
    if (opened.error.failed() && error) *error = "cannot create a UDP socket: " + opened.error.text();
    return std::move(opened.socket);
}

bool sendDatagramVia(const Socket& sender, Ipv4 from, Ipv4 to, uint16_t port, const std::vector<uint8_t>& bytes) {
    const platform::IoResult sent = platform::sendDatagramFrom(sender.handle(), from, {to, port}, bytes.data(),
                                                               bytes.size());
    return sent.ok() && sent.bytes == static_cast<std::ptrdiff_t>(bytes.size());
}

Socket startConnectFrom(Ipv4 from, Ipv4 to, uint16_t port) {
    platform::OpenedSocket opened = platform::openSocket(SocketType::Tcp, Blocking::No);
    if (opened.error.failed()) return {};
    // Every reply is a connection of its own and the device closes it first,
    // so its port sits in TIME_WAIT for a minute. Letting connect() choose
    // the port by the whole address pair keeps a long upload (thousands of
    // chunks from one device address) from running out of ports.
    platform::chooseSourcePortOnConnect(opened.socket.handle());
    if (platform::bindSocket(opened.socket.handle(), {from, 0}).failed()) return {};
    const NetError connected = platform::connectTo(opened.socket.handle(), {to, port});
    if (connected.failed() && connected.kind != platform::NetErrorKind::InProgress) return {};
    return std::move(opened.socket);
}

}  // namespace kweave::sim
