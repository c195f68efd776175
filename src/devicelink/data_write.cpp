// DataWrite: one command, behind the command header, over a fresh socket.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "devicelink.h"
#include "diagnostics.h"
#include "link_context.h"

namespace kweave {
namespace {

constexpr int kConnectWaitMs = 1000;

struct Destination {
    sockaddr_in address{};
    uint16_t replyPort = 0;
    uint8_t localIp[4] = {};
    std::optional<Ipv4> bindAddress;
};

Destination destinationFor(LinkContext& s, const uint8_t dest[4], int kind) {
    std::lock_guard lock(s.settingsMutex);
    Destination d;
    d.address.sin_family = AF_INET;
    const bool broadcast = std::memcmp(dest, kLimitedBroadcast.data(), 4) == 0;
    std::memcpy(&d.address.sin_addr, broadcast ? s.settings.broadcast.data() : dest, 4);
    d.address.sin_port = htons(kind == SocketTcp ? s.settings.deviceTcpPort : s.settings.deviceUdpPort);
    d.replyPort = kind == SocketTcp ? s.settings.pcTcpPort : s.settings.pcUdpPort;
    std::memcpy(d.localIp, s.localIp, 4);
    d.bindAddress = s.settings.bindAddress;
    return d;
}

// The socket stays non-blocking from its creation: the connect gets the
// same one-second bound as the sending, so a device that does not answer
// cannot hold the exchange for the platform's own connect timeout (minutes
// on Linux), and no mode switch is paid per command. The first send is tried
// before any wait: on a LAN (and on loopback) the handshake is mostly over
// by the time connect() returns, and the wait for writability would only
// cost a system call. Returns what that first send returned (-1 with errno
// when it failed), or nothing when the connection did not come up in time.
std::optional<ssize_t> connectAndSend(LinkContext& link, int fd, const sockaddr_in& address, const msghdr& message) {
    int ready = 1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent >= 0 || errno != EAGAIN) {
            const int sendError = errno;
            linkPrintf(link, "result = %d\n", ready);
            errno = sendError;
            return sent;
        }
        pollfd waitFor{fd, POLLOUT, 0};
        do {
            ready = poll(&waitFor, 1, kConnectWaitMs);
        } while (ready < 0 && errno == EINTR);
    }
    if (ready == 0) {
        linkPrintf(link, "connect error\n");
        return std::nullopt;
    }
    linkPrintf(link, "result = %d\n", ready);
    return sendmsg(fd, &message, MSG_NOSIGNAL);
}

// What a non-blocking send could not take at once (a full send buffer) goes
// in blocking mode within the one-second bound.
bool sendRest(int fd, const iovec* parts, int partCount, ssize_t sent, ssize_t total) {
    std::vector<uint8_t> whole;
    whole.reserve(static_cast<size_t>(total));
    for (int i = 0; i < partCount; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(parts[i].iov_base);
        whole.insert(whole.end(), bytes, bytes + parts[i].iov_len);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const timeval sendLimit{kConnectWaitMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    while (sent < total) {
        const ssize_t n = send(fd, whole.data() + sent, static_cast<size_t>(total - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// A link bound to an adapter sends from that adapter's address, so its
// commands and broadcasts leave through that adapter.
bool bindSource(LinkContext& link, int fd, const std::optional<Ipv4>& ip) {
    if (!ip) return true;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    std::memcpy(&source.sin_addr, ip->data(), 4);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0) return true;
    linkPrintf(link, "connect error\n");
    return false;
}

bool connectUdp(LinkContext& link, int fd, const sockaddr_in& address) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        linkPrintf(link, "connect error\n");
        return false;
    }
    return true;
}

}  // namespace

namespace {

// One command: the command header, then the parts, in one send (one datagram
// by UDP) over a fresh socket.
void sendCommand(LinkContext& link, const uint8_t dest[4], int kind, const iovec* frameParts, int partCount,
                 int count) {
    if (count < 0 || count > kSendBufferSize - kCommandHeaderSize) {
        linkPrintf(link, "Send failed\n");
        return;
    }
    const bool tcp = kind == SocketTcp;
    const int fd = socket(AF_INET, (tcp ? SOCK_STREAM | SOCK_NONBLOCK : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        linkPrintf(link, tcp ? "Could not create TCP socket : %d" : "Could not create UDP socket : %d", errno);
        return;
    }
    const Destination d = destinationFor(link, dest, kind);
    const bool ready = bindSource(link, fd, d.bindAddress) && (tcp || connectUdp(link, fd, d.address));
    if (!ready) {
        close(fd);
        return;
    }
    uint8_t header[kCommandHeaderSize];
    std::memcpy(header, kCommandMagic, 8);
    std::memcpy(header + 8, d.localIp, 4);
    header[12] = static_cast<uint8_t>(d.replyPort >> 8);
    header[13] = static_cast<uint8_t>(d.replyPort);
    iovec parts[4] = {{header, sizeof header}};
    int used = 1;
    for (int i = 0; i < partCount; ++i) {
        if (frameParts[i].iov_len > 0) parts[used++] = frameParts[i];
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<size_t>(used);
    const ssize_t total = count + kCommandHeaderSize;
    ssize_t sent = -1;
    if (tcp) {
        const std::optional<ssize_t> first = connectAndSend(link, fd, d.address, message);
        if (!first) {
            close(fd);
            return;
        }
        sent = *first;
    } else {
        sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    }
    if (tcp && (sent >= 0 || errno == EAGAIN) && sent != total) {
        sent = sendRest(fd, parts, used, sent > 0 ? sent : 0, total) ? total : -1;
    }
    if (sent != total) linkPrintf(link, "Send failed\n");
    close(fd);
}

}  // namespace

void writeCommand(LinkContext& link, const uint8_t dest[4], int kind, const uint8_t* bytes, int count) {
    const iovec frame{const_cast<uint8_t*>(bytes), count > 0 ? static_cast<size_t>(count) : 0};
    sendCommand(link, dest, kind, &frame, 1, count);
}

void writeFrame(LinkContext& link, const uint8_t dest[4], int kind, const FramePieces& frame) {
    const iovec parts[3] = {{const_cast<uint8_t*>(frame.head), sizeof frame.head},
                            {const_cast<uint8_t*>(frame.payload), static_cast<size_t>(frame.payloadLength)},
                            {const_cast<uint8_t*>(&frame.checksum), 1}};
    sendCommand(link, dest, kind, parts, 3, frame.length());
}

}  // namespace kweave

void DataWrite(const uint8_t dest[4], int kind, const uint8_t* bytes, int count) {
    kweave::writeCommand(kweave::currentLinkContext(), dest, kind, bytes, count);
}
