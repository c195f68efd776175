// DataRead: one reply connection or one datagram, waiting at most a second.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "devicelink.h"
#include "link_context.h"
#include "queued_replies.h"
#include "socket_poll.h"
#include "transport_config.h"

using Clock = std::chrono::steady_clock;

namespace kweave {
namespace {

constexpr auto kReadWait = std::chrono::milliseconds(1000);
// A reply connection accepted at the very end of the wait still gets this
// long to deliver its bytes.
constexpr auto kConnectionGrace = std::chrono::milliseconds(200);

// A device may write its reply in several segments: read until the frame is
// complete, the device closes the connection, the buffer is full or the wait
// ends. The connection is handed over once it is accepted, and by then the
// device has mostly sent its reply: the first read is tried before any wait.
int readReplyConnection(platform::SocketHandle connection, uint8_t* buffer, int size, Clock::time_point deadline) {
    const Clock::time_point until = std::max(deadline, Clock::now() + kConnectionGrace);
    int received = 0;
    bool mayWait = false;
    while (received < size) {
        if (mayWait && platform::waitReadable(connection, until) <= 0) break;
        const platform::IoResult n = platform::receive(connection, buffer + received,
                                                       static_cast<size_t>(size - received), platform::Blocking::No);
        mayWait = true;
        if (n.error.kind == platform::NetErrorKind::WouldBlock) continue;
        if (!n.ok()) return received > 0 ? received : -1;
        if (n.bytes == 0) break;
        received += static_cast<int>(n.bytes);
        if (containsFrameEnd(buffer, received)) break;
    }
    return received;
}

bool isCommand(const uint8_t* bytes, std::ptrdiff_t count) {
    return count >= static_cast<std::ptrdiff_t>(sizeof kCommandMagic) &&
           std::memcmp(bytes, kCommandMagic, sizeof kCommandMagic) == 0;
}

int readConnection(LinkContext& link, const AddressTurn& turn, uint8_t* buffer, int size) {
    const Clock::time_point deadline = Clock::now() + kReadWait;
    const AwaitedConnection awaited = awaitReplyConnection(link.replies, turn, link.tcpListener.load(), deadline);
    switch (awaited.outcome) {
        case ConnectionWait::TimedOut: linkPrintf(link, "Select timeout\n"); return 0;
        case ConnectionWait::Failed: linkPrintf(link, "ERROR at %s[%d]\n", "DataRead", __LINE__); return 0;
        case ConnectionWait::Accepted: break;
    }
    return readReplyConnection(awaited.connection.handle(), buffer, size, deadline);
}

int readDatagram(LinkContext& link, uint8_t* buffer, int size) {
    const platform::SocketHandle socket = link.udpSocket.load();
    const Clock::time_point deadline = Clock::now() + kReadWait;
    for (;;) {
        const int ready = platform::waitReadable(socket, deadline);
        if (ready < 0) {
            linkPrintf(link, "ERROR at %s[%d]\n", "DataRead", __LINE__);
            return 0;
        }
        if (ready == 0) {
            linkPrintf(link, "Select timeout\n");
            return 0;
        }
        const platform::IoResult n = platform::receive(socket, buffer, static_cast<size_t>(size),
                                                       platform::Blocking::Yes);
        if (!n.ok()) {
            linkPrintf(link, "recvfrom() failed with error code : %d", n.error.code);
            return -1;
        }
        // Our own broadcasts (and other PCs' commands) arrive here too; they
        // are commands, never replies.
        if (isCommand(buffer, n.bytes)) continue;
        return static_cast<int>(n.bytes);
    }
}

}  // namespace

int readReply(LinkContext& link, int kind, uint8_t* buffer, int size, const AddressTurn* turn) {
    return kind == SocketTcp ? readConnection(link, *turn, buffer, size) : readDatagram(link, buffer, size);
}

int DiscardQueuedDatagrams(LinkContext& link) {
    const platform::SocketHandle socket = link.udpSocket.load();
    if (socket == platform::kNoSocket) return 0;
    uint8_t scratch[kReadBufferSize];
    int dropped = 0;
    // The socket's receive buffer holds a few hundred datagrams at most; the
    // cap keeps a sender flooding at line rate from holding the exchange here.
    constexpr int kMostDropped = 4096;
    while (dropped < kMostDropped) {
        if (!platform::receive(socket, scratch, sizeof scratch, platform::Blocking::No).ok()) {
            break;  // WouldBlock: empty; any other error: the read path reports it
        }
        ++dropped;
    }
    return dropped;
}

int AwaitDatagram(LinkContext& link, uint8_t* buffer, int size, Clock::time_point deadline) {
    const platform::SocketHandle socket = link.udpSocket.load();
    if (socket == platform::kNoSocket) return 0;
    while (platform::waitReadable(socket, deadline) > 0) {
        const platform::IoResult n = platform::receive(socket, buffer, static_cast<size_t>(size),
                                                       platform::Blocking::No);
        if (n.error.kind == platform::NetErrorKind::WouldBlock) continue;
        if (!n.ok()) return 0;
        if (n.bytes > 0 && !isCommand(buffer, n.bytes)) return static_cast<int>(n.bytes);
    }
    return 0;
}

}  // namespace kweave

int DataRead(int kind, uint8_t* buffer, int size) { return DataReadFrom(kind, buffer, size, nullptr); }

int DataReadFrom(int kind, uint8_t* buffer, int size, const uint8_t expectedPeer[4]) {
    kweave::LinkContext& link = kweave::currentLinkContext();
    // Turn before sockets, as every exchange takes them.
    std::optional<kweave::AddressTurn> turn;
    if (kind == SocketTcp) {
        turn.emplace(link.replies, expectedPeer != nullptr ? kweave::peerKey(expectedPeer) : kweave::kAnyPeer);
    }
    std::shared_lock sockets(link.socketsInUse);
    return kweave::readReply(link, kind, buffer, size, turn ? &*turn : nullptr);
}
