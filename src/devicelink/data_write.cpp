// DataWrite: one command, behind the command header, over a fresh socket.
#include <chrono>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "devicelink.h"
#include "diagnostics.h"
#include "link_context.h"
#include "socket.h"
#include "socket_poll.h"

namespace kweave {
namespace {

constexpr auto kConnectWait = std::chrono::milliseconds(1000);

using platform::ByteRange;
using platform::IoResult;
using platform::NetErrorKind;
using platform::SocketHandle;

struct Destination {
    platform::Endpoint peer;
    uint16_t replyPort = 0;
    uint8_t localIp[4] = {};
    std::optional<Ipv4> source;  // the local address the socket binds to
};

Destination destinationFor(LinkContext& s, const uint8_t dest[4], int kind) {
    std::lock_guard lock(s.settingsMutex);
    Destination d;
    const bool broadcast = std::memcmp(dest, kLimitedBroadcast.data(), 4) == 0;
    std::memcpy(d.peer.address.data(), broadcast ? s.settings.broadcast.data() : dest, 4);
    d.peer.port = kind == SocketTcp ? s.settings.deviceTcpPort : s.settings.deviceUdpPort;
    d.replyPort = kind == SocketTcp ? s.settings.pcTcpPort : s.settings.pcUdpPort;
    std::memcpy(d.localIp, s.localIp, 4);
    // A connection goes out of the adapter its device's address routes to;
    // only a datagram, which may be a broadcast, needs its source chosen.
    d.source = kind == SocketTcp ? s.settings.bindAddress : s.broadcastSource;
    return d;
}

// The socket stays non-blocking from its creation: the connect gets the
// same one-second bound as the sending, so a device that does not answer
// cannot hold the exchange for the platform's own connect timeout (minutes
// on Linux), and no mode switch is paid per command. The first send is tried
// before any wait: on a LAN (and on loopback) the handshake is mostly over
// by the time connect() returns, and the wait for writability would only
// cost a system call. Returns what that first send did, or nothing when the
// connection did not come up in time.
std::optional<IoResult> connectAndSend(LinkContext& link, SocketHandle socket, const platform::Endpoint& peer,
                                       std::span<const ByteRange> parts) {
    int ready = 1;
    if (platform::connectTo(socket, peer).failed()) {
        const IoResult sent = platform::sendGathered(socket, parts);
        if (sent.ok() || sent.error.kind != NetErrorKind::WouldBlock) {
            linkPrintf(link, "result = %d\n", ready);
            return sent;
        }
        ready = platform::waitWritable(socket, std::chrono::steady_clock::now() + kConnectWait);
    }
    if (ready == 0) {
        linkPrintf(link, "connect error\n");
        return std::nullopt;
    }
    linkPrintf(link, "result = %d\n", ready);
    return platform::sendGathered(socket, parts);
}

// What a non-blocking send could not take at once (a full send buffer) goes
// within the one-second bound.
bool sendRest(SocketHandle socket, std::span<const ByteRange> parts, size_t sent, size_t total) {
    std::vector<uint8_t> whole;
    whole.reserve(total);
    for (const ByteRange& part : parts) {
        const auto* bytes = static_cast<const uint8_t*>(part.data);
        whole.insert(whole.end(), bytes, bytes + part.size);
    }
    return platform::sendAllBefore(socket, whole.data() + sent, total - sent,
                                   std::chrono::steady_clock::now() + kConnectWait);
}

// A socket bound to an adapter's address sends through that adapter,
// broadcasts included.
bool bindSource(LinkContext& link, SocketHandle socket, const std::optional<Ipv4>& ip) {
    if (!ip) return true;
    if (!platform::bindSocket(socket, {*ip, 0}).failed()) return true;
    linkPrintf(link, "connect error\n");
    return false;
}

bool connectUdp(LinkContext& link, SocketHandle socket, const platform::Endpoint& peer) {
    platform::enableBroadcast(socket);
    if (platform::connectTo(socket, peer).failed()) {
        linkPrintf(link, "connect error\n");
        return false;
    }
    return true;
}

}  // namespace

namespace {

// One command: the command header, then the parts, in one send (one datagram
// by UDP) over a fresh socket.
void sendCommand(LinkContext& link, const uint8_t dest[4], int kind, std::span<const ByteRange> frameParts, int count) {
    if (count < 0 || count > kSendBufferSize - kCommandHeaderSize) {
        linkPrintf(link, "Send failed\n");
        return;
    }
    const bool tcp = kind == SocketTcp;
    const platform::OpenedSocket opened = platform::openSocket(
        tcp ? platform::SocketType::Tcp : platform::SocketType::Udp,
        tcp ? platform::Blocking::No : platform::Blocking::Yes);
    if (opened.error.failed()) {
        linkPrintf(link, tcp ? "Could not create TCP socket : %d" : "Could not create UDP socket : %d",
                   opened.error.code);
        return;
    }
    const SocketHandle socket = opened.socket.handle();
    const Destination d = destinationFor(link, dest, kind);
    const bool ready = bindSource(link, socket, d.source) && (tcp || connectUdp(link, socket, d.peer));
    if (!ready) return;
    uint8_t header[kCommandHeaderSize];
    std::memcpy(header, kCommandMagic, 8);
    std::memcpy(header + 8, d.localIp, 4);
    header[12] = static_cast<uint8_t>(d.replyPort >> 8);
    header[13] = static_cast<uint8_t>(d.replyPort);
    ByteRange parts[4] = {{header, sizeof header}};
    size_t used = 1;
    for (const ByteRange& part : frameParts) {
        if (part.size > 0) parts[used++] = part;
    }
    const std::span<const ByteRange> message(parts, used);
    const auto total = static_cast<std::ptrdiff_t>(count + kCommandHeaderSize);
    IoResult sent;
    if (tcp) {
        const std::optional<IoResult> first = connectAndSend(link, socket, d.peer, message);
        if (!first) return;
        sent = *first;
    } else {
        sent = platform::sendGathered(socket, message);
    }
    if (tcp && (sent.ok() || sent.error.kind == NetErrorKind::WouldBlock) && sent.bytes != total) {
        const size_t already = sent.bytes > 0 ? static_cast<size_t>(sent.bytes) : 0;
        sent.bytes = sendRest(socket, message, already, static_cast<size_t>(total)) ? total : -1;
    }
    if (sent.bytes != total) linkPrintf(link, "Send failed\n");
}

}  // namespace

void writeCommand(LinkContext& link, const uint8_t dest[4], int kind, const uint8_t* bytes, int count) {
    const ByteRange frame{bytes, count > 0 ? static_cast<size_t>(count) : 0};
    sendCommand(link, dest, kind, {&frame, 1}, count);
}

void writeFrame(LinkContext& link, const uint8_t dest[4], int kind, const FramePieces& frame) {
    const ByteRange parts[3] = {{frame.head, sizeof frame.head},
                                {frame.payload, static_cast<size_t>(frame.payloadLength)},
                                {&frame.checksum, 1}};
    sendCommand(link, dest, kind, parts, frame.length());
}

}  // namespace kweave

void DataWrite(const uint8_t dest[4], int kind, const uint8_t* bytes, int count) {
    kweave::writeCommand(kweave::currentLinkContext(), dest, kind, bytes, count);
}
