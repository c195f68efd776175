// DataRead: one reply connection or one datagram, waiting at most a second.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "devicelink.h"
#include "link_context.h"
#include "queued_replies.h"
#include "socket_wait.h"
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
int readReplyConnection(int connection, uint8_t* buffer, int size, Clock::time_point deadline) {
    const Clock::time_point until = std::max(deadline, Clock::now() + kConnectionGrace);
    int received = 0;
    bool mayWait = false;
    while (received < size) {
        if (mayWait && waitReadable(connection, until) <= 0) break;
        const ssize_t n = recv(connection, buffer + received, size - received, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        mayWait = true;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n < 0) return received > 0 ? received : static_cast<int>(n);
        if (n == 0) break;
        received += static_cast<int>(n);
        if (containsFrameEnd(buffer, received)) break;
    }
    return received;
}

bool isCommand(const uint8_t* bytes, ssize_t count) {
    return count >= static_cast<ssize_t>(sizeof kCommandMagic) &&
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
    const int n = readReplyConnection(awaited.fd, buffer, size, deadline);
    close(awaited.fd);
    return n;
}

int readDatagram(LinkContext& link, uint8_t* buffer, int size) {
    const int fd = link.udpSocket.load();
    const Clock::time_point deadline = Clock::now() + kReadWait;
    for (;;) {
        const int ready = waitReadable(fd, deadline);
        if (ready < 0) {
            linkPrintf(link, "ERROR at %s[%d]\n", "DataRead", __LINE__);
            return 0;
        }
        if (ready == 0) {
            linkPrintf(link, "Select timeout\n");
            return 0;
        }
        const ssize_t n = recvfrom(fd, buffer, size, 0, nullptr, nullptr);
        if (n < 0) {
            linkPrintf(link, "recvfrom() failed with error code : %d", errno);
            return static_cast<int>(n);
        }
        // Our own broadcasts (and other PCs' commands) arrive here too; they
        // are commands, never replies.
        if (isCommand(buffer, n)) continue;
        return static_cast<int>(n);
    }
}

}  // namespace

int readReply(LinkContext& link, int kind, uint8_t* buffer, int size, const AddressTurn* turn) {
    return kind == SocketTcp ? readConnection(link, *turn, buffer, size) : readDatagram(link, buffer, size);
}

int DiscardQueuedDatagrams(LinkContext& link) {
    const int fd = link.udpSocket.load();
    if (fd < 0) return 0;
    uint8_t scratch[kReadBufferSize];
    int dropped = 0;
    // The socket's receive buffer holds a few hundred datagrams at most; the
    // cap keeps a sender flooding at line rate from holding the exchange here.
    constexpr int kMostDropped = 4096;
    while (dropped < kMostDropped) {
        const ssize_t n = recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n >= 0) {
            ++dropped;
            continue;
        }
        if (errno == EINTR) continue;
        break;  // EAGAIN: empty; any other error: the read path reports it
    }
    return dropped;
}

int AwaitDatagram(LinkContext& link, uint8_t* buffer, int size, Clock::time_point deadline) {
    const int fd = link.udpSocket.load();
    if (fd < 0) return 0;
    while (waitReadable(fd, deadline) > 0) {
        const ssize_t n = recv(fd, buffer, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return 0;
        if (n > 0 && !isCommand(buffer, n)) return static_cast<int>(n);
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
