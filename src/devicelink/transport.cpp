// Transport start and stop, the DataIo lock and the announced local address.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devicelink.h"
#include "diagnostics.h"
#include "transport_config.h"
#include "transport_state.h"

using kweave::diagPrintf;

namespace kweave::transport {

State& state() {
    static State instance;
    return instance;
}

}  // namespace kweave::transport

namespace {

namespace tp = kweave::transport;

// Hundreds of devices answer one discovery broadcast at the same instant.
// The default receive buffer holds a few hundred such datagrams; whatever
// arrives while it is full is dropped by the kernel and that device is
// missing from the scan. The kernel caps the request at net.core.rmem_max.
constexpr int kUdpReceiveBufferBytes = 2 * 1024 * 1024;

void closeSocket(std::atomic<int>& fd) {
    const int old = fd.exchange(-1);
    if (old >= 0) close(old);
}

int bindAny(int fd, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

// Returns 0 when the listener is bound and listening.
int openTcpListener(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        diagPrintf("Could not create socket : %d", errno);
        return -1;
    }
    // Accepted reply connections linger in TIME_WAIT; without address reuse
    // a restart within a minute could not bind the reply port.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bindAny(fd, port) != 0) {
        diagPrintf("TCP Socket Bind failed with error code : %d", errno);
        close(fd);
        return -1;
    }
    diagPrintf("TCP Socket Bind done\n");
    listen(fd, 1);
    diagPrintf("Waiting for TCP incoming connections...\n");
    tp::state().tcpListener = fd;
    return 0;
}

int openUdpSocket(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        diagPrintf("Could not create socket : %d", errno);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kUdpReceiveBufferBytes, sizeof kUdpReceiveBufferBytes);
    if (bindAny(fd, port) != 0) {
        diagPrintf("UDP Socket Bind failed with error code : %d", errno);
        close(fd);
        return -1;
    }
    diagPrintf("UDP Socket Bind done\n");
    diagPrintf("Waiting for UDP incoming connections...\n");
    tp::state().udpSocket = fd;
    return 0;
}

void setLocalIp(const uint8_t ip[4]) {
    std::lock_guard lock(tp::state().settingsMutex);
    std::memcpy(tp::state().localIp, ip, 4);
}

// Both start variants end here; 0 when both receiving sockets are open.
int openSockets() {
    auto& s = tp::state();
    closeSocket(s.tcpListener);
    closeSocket(s.udpSocket);
    const kweave::NetworkSettings settings = kweave::transportSettings();
    const int tcp = openTcpListener(settings.pcTcpPort);
    const int udp = openUdpSocket(settings.pcUdpPort);
    diagPrintf("DataIoMutex Init is Done\n");
    return tcp == 0 && udp == 0 ? 0 : -1;
}

void announceGiven(const uint8_t ip[4]) {
    diagPrintf("pTargetIp IP:%d.%d.%d.%d \n", ip[0], ip[1], ip[2], ip[3]);
    setLocalIp(ip);
}

}  // namespace

namespace kweave {

void setTransportSettings(const NetworkSettings& settings) {
    std::lock_guard lock(tp::state().settingsMutex);
    tp::state().settings = settings;
}

NetworkSettings transportSettings() {
    std::lock_guard lock(tp::state().settingsMutex);
    return tp::state().settings;
}

bool replySocketOpen(int socketKind) {
    const auto& s = tp::state();
    return (socketKind == SocketTcp ? s.tcpListener.load() : s.udpSocket.load()) >= 0;
}

}  // namespace kweave

int IptvNetInitWithIp(const uint8_t localIp[4]) {
    diagPrintf("\nInitialising Winsock...");
    diagPrintf("Initialised.\n");
    const auto override = kweave::transportSettings().localIp;
    announceGiven(override ? override->data() : localIp);
    return openSockets();
}

int IptvNetInit() {
    diagPrintf("\nInitialising Winsock...");
    diagPrintf("Initialised.\n");
    if (const auto override = kweave::transportSettings().localIp) {
        announceGiven(override->data());
    } else {
        const kweave::Ipv4 ip = tp::hostAddress();
        diagPrintf("IP:%d.%d.%d.%d \n", ip[0], ip[1], ip[2], ip[3]);
        setLocalIp(ip.data());
    }
    return openSockets();
}

void IptvNetDeinit() {
    auto& s = tp::state();
    std::lock_guard lock(s.dataIo);
    closeSocket(s.tcpListener);
    closeSocket(s.udpSocket);
}

void DataIoLock() { tp::state().dataIo.lock(); }

void DataIoUnlock() { tp::state().dataIo.unlock(); }

void IptvGetLocalIp(uint8_t out[4]) {
    std::lock_guard lock(tp::state().dataIo);
    std::lock_guard settingsLock(tp::state().settingsMutex);
    std::memcpy(out, tp::state().localIp, 4);
}
