// Starting and stopping a link's receiving sockets, its settings and the
// announced local address; the Iptv… start/stop calls over the current link.
#include <cstring>

#include "devicelink.h"
#include "host_address.h"
#include "link_context.h"
#include "network_start.h"
#include "socket.h"
#include "transport_config.h"

namespace kweave {
namespace {

// Hundreds of devices answer one discovery broadcast at the same instant.
// The default receive buffer holds a few hundred such datagrams; whatever
// arrives while it is full is dropped by the kernel and that device is
// missing from the scan. The kernel caps the request at net.core.rmem_max.
constexpr int kUdpReceiveBufferBytes = 2 * 1024 * 1024;

// Every device being talked to may open its reply connection at the same
// instant, and connections nobody waits for (a late answer, a stranger) sit
// in the queue until they are accepted and closed. A connection that finds
// the queue full is refused by silence and its device retries a second
// later, past the exchange's window. The kernel caps it at somaxconn.
constexpr int kReplyConnectionBacklog = 1024;

void closeSocket(std::atomic<platform::SocketHandle>& socket) {
    platform::closeSocket(socket.exchange(platform::kNoSocket));
}

platform::Endpoint endpointOf(const std::optional<Ipv4>& ip, uint16_t port) { return {ip.value_or(Ipv4{}), port}; }

// Returns 0 when the listener is bound and listening.
int openTcpListener(LinkContext& link, const std::optional<Ipv4>& ip, uint16_t port) {
    // Non-blocking: whoever accepts takes every queued connection and must
    // not then block on an empty queue.
    platform::OpenedSocket opened = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::No);
    if (opened.error.failed()) {
        linkPrintf(link, "Could not create socket : %d", opened.error.code);
        return -1;
    }
    // Accepted reply connections linger in TIME_WAIT; a restart within a
    // minute must still bind the reply port, which no other program may take.
    const platform::NetError bound = platform::bindSocket(opened.socket.handle(), endpointOf(ip, port),
                                                          platform::PortUse::Restartable);
    if (bound.failed()) {
        linkPrintf(link, "TCP Socket Bind failed with error code : %d", bound.code);
        return -1;
    }
    linkPrintf(link, "TCP Socket Bind done\n");
    platform::listenOn(opened.socket.handle(), kReplyConnectionBacklog);
    linkPrintf(link, "Waiting for TCP incoming connections...\n");
    link.tcpListener = opened.socket.release();
    return 0;
}

int openUdpSocket(LinkContext& link, const std::optional<Ipv4>& ip, uint16_t port) {
    platform::OpenedSocket opened = platform::openSocket(platform::SocketType::Udp, platform::Blocking::Yes);
    if (opened.error.failed()) {
        linkPrintf(link, "Could not create socket : %d", opened.error.code);
        return -1;
    }
    platform::enableBroadcast(opened.socket.handle());
    platform::setReceiveBuffer(opened.socket.handle(), kUdpReceiveBufferBytes);
    const platform::NetError bound = platform::bindSocket(opened.socket.handle(), endpointOf(ip, port));
    if (bound.failed()) {
        linkPrintf(link, "UDP Socket Bind failed with error code : %d", bound.code);
        return -1;
    }
    linkPrintf(link, "UDP Socket Bind done\n");
    linkPrintf(link, "Waiting for UDP incoming connections...\n");
    link.udpSocket = opened.socket.release();
    return 0;
}

void setLocalIp(LinkContext& link, const uint8_t ip[4]) {
    std::lock_guard lock(link.settingsMutex);
    std::memcpy(link.localIp, ip, 4);
}

NetworkSettings settingsOf(LinkContext& link) {
    std::lock_guard lock(link.settingsMutex);
    return link.settings;
}

// The receiving sockets' binding, else the announced address (see
// sendingSource).
void chooseBroadcastSource(LinkContext& link) {
    std::lock_guard lock(link.settingsMutex);
    Ipv4 announced{};
    std::memcpy(announced.data(), link.localIp, 4);
    if (link.settings.bindAddress) link.broadcastSource = link.settings.bindAddress;
    else if (announced != Ipv4{}) link.broadcastSource = announced;
    else link.broadcastSource.reset();
}

// 0 when both receiving sockets are open.
int openSockets(LinkContext& link) {
    std::unique_lock sockets(link.socketsInUse);
    closeSocket(link.tcpListener);
    closeSocket(link.udpSocket);
    noteSocketsOpened(link);
    const NetworkSettings settings = settingsOf(link);
    const int tcp = openTcpListener(link, settings.bindAddress, settings.pcTcpPort);
    const int udp = openUdpSocket(link, settings.bindAddress, settings.pcUdpPort);
    linkPrintf(link, "DataIoMutex Init is Done\n");
    return tcp == 0 && udp == 0 ? 0 : -1;
}

void announceGiven(LinkContext& link, const uint8_t ip[4]) {
    linkPrintf(link, "pTargetIp IP:%d.%d.%d.%d \n", ip[0], ip[1], ip[2], ip[3]);
    setLocalIp(link, ip);
}

}  // namespace

int startLink(LinkContext& link, const uint8_t* givenIp) {
    linkPrintf(link, "\nInitialising Winsock...");
    const platform::NetError started = platform::startNetwork();
    if (started.failed()) {
        linkPrintf(link, "Failed. Error Code : %d", started.code);
        return -1;
    }
    linkPrintf(link, "Initialised.\n");
    const auto override = settingsOf(link).localIp;
    if (override) {
        announceGiven(link, override->data());
    } else if (givenIp != nullptr) {
        announceGiven(link, givenIp);
    } else {
        const Ipv4 ip = transport::hostAddress();
        linkPrintf(link, "IP:%d.%d.%d.%d \n", ip[0], ip[1], ip[2], ip[3]);
        setLocalIp(link, ip.data());
    }
    chooseBroadcastSource(link);
    return openSockets(link);
}

void stopLink(LinkContext& link) {
    std::unique_lock sockets(link.socketsInUse);
    closeSocket(link.tcpListener);
    closeSocket(link.udpSocket);
    noteSocketsClosed(link);
}

void setTransportSettings(const NetworkSettings& settings) {
    LinkContext& link = currentLinkContext();
    std::lock_guard lock(link.settingsMutex);
    link.settings = settings;
}

NetworkSettings transportSettings() { return settingsOf(currentLinkContext()); }

std::optional<Ipv4> sendingSource() {
    LinkContext& link = currentLinkContext();
    std::lock_guard lock(link.settingsMutex);
    return link.broadcastSource;
}

std::string sendingSourceProblem() {
    const std::optional<Ipv4> source = sendingSource();
    if (!source) return "no network adapter with an IPv4 address is up";
    const platform::OpenedSocket probe = platform::openSocket(platform::SocketType::Udp, platform::Blocking::Yes);
    if (probe.error.failed() || !platform::bindSocket(probe.socket.handle(), {*source, 0}).failed()) return {};
    return "no network adapter that is up has the address " + formatIpv4(source->data()) +
           " (was it unplugged, or did it lose its address?)";
}

bool replySocketOpen(int socketKind) {
    const LinkContext& link = currentLinkContext();
    return (socketKind == SocketTcp ? link.tcpListener.load() : link.udpSocket.load()) != platform::kNoSocket;
}

}  // namespace kweave

int IptvNetInitWithIp(const uint8_t localIp[4]) { return kweave::startLink(kweave::currentLinkContext(), localIp); }

int IptvNetInit() { return kweave::startLink(kweave::currentLinkContext(), nullptr); }

void IptvNetDeinit() { kweave::stopLink(kweave::currentLinkContext()); }

void DataIoLock() { kweave::currentLinkContext().dataIo.lock(); }

void DataIoUnlock() { kweave::currentLinkContext().dataIo.unlock(); }

void IptvGetLocalIp(uint8_t out[4]) {
    kweave::LinkContext& link = kweave::currentLinkContext();
    std::lock_guard lock(link.settingsMutex);
    std::memcpy(out, link.localIp, 4);
}
