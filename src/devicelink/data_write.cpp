// DataWrite: one command, behind the command header, over a fresh socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    return d;
}

// A connect interrupted by a signal goes on by itself; wait for its end.
bool awaitInterruptedConnect(int fd) {
    pollfd waitFor{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = poll(&waitFor, 1, kConnectWaitMs);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;
}

// The connect gets the same one-second bound as the sending: a device that
// does not answer must not hold the exchange for the platform's own connect
// timeout (minutes on Linux). Linux bounds a blocking connect by the send
// timeout, so the bound costs no extra wait or mode switch per command. A
// refused connect goes on to the send, which reports it.
bool connectTcp(LinkContext& link, int fd, const sockaddr_in& address) {
    const timeval sendLimit{kConnectWaitMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const bool timedOut = errno == EINPROGRESS || errno == EAGAIN;
        if (timedOut || (errno == EINTR && !awaitInterruptedConnect(fd))) {
            linkPrintf(link, "connect error\n");
            return false;
        }
    }
    linkPrintf(link, "result = %d\n", 1);
    return true;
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
    const int fd = socket(AF_INET, (tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        linkPrintf(link, tcp ? "Could not create TCP socket : %d" : "Could not create UDP socket : %d", errno);
        return;
    }
    const Destination d = destinationFor(link, dest, kind);
    if (!(tcp ? connectTcp(link, fd, d.address) : connectUdp(link, fd, d.address))) {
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
    if (sendmsg(fd, &message, MSG_NOSIGNAL) != total) linkPrintf(link, "Send failed\n");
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
    kweave::writeCommand(kweave::defaultLinkContext(), dest, kind, bytes, count);
}
