// DataRead: one reply connection or one datagram, waiting at most a second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "devicelink.h"
#include "diagnostics.h"
#include "queued_replies.h"
#include "transport_config.h"
#include "transport_state.h"

using kweave::diagPrintf;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kReadWait = std::chrono::milliseconds(1000);
// A reply connection accepted at the very end of the wait still gets this
// long to deliver its bytes.
constexpr auto kConnectionGrace = std::chrono::milliseconds(200);

int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for readability until the deadline: 1 ready, 0 timeout, -1 failure.
int waitReadable(int fd, Clock::time_point deadline) {
    pollfd waitFor{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&waitFor, 1, msUntil(deadline));
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

// A device may write its reply in several segments: read until the frame is
// complete, the device closes the connection, the buffer is full or the wait
// ends.
int readReplyConnection(int connection, uint8_t* buffer, int size, Clock::time_point deadline) {
    const Clock::time_point until = std::max(deadline, Clock::now() + kConnectionGrace);
    int received = 0;
    while (received < size) {
        if (waitReadable(connection, until) <= 0) break;
        const ssize_t n = recv(connection, buffer + received, size - received, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return received > 0 ? received : static_cast<int>(n);
        if (n == 0) break;
        received += static_cast<int>(n);
        if (kweave::containsFrameEnd(buffer, received)) break;
    }
    return received;
}

bool isCommand(const uint8_t* bytes, ssize_t count) {
    return count >= static_cast<ssize_t>(sizeof kCommandMagic) && std::memcmp(bytes, kCommandMagic, sizeof kCommandMagic) == 0;
}

}  // namespace

int DataRead(int kind, uint8_t* buffer, int size) { return DataReadFrom(kind, buffer, size, nullptr); }

int DataReadFrom(int kind, uint8_t* buffer, int size, const uint8_t expectedPeer[4]) {
    auto& s = kweave::transport::state();
    const bool tcp = kind == SocketTcp;
    const int fd = tcp ? s.tcpListener.load() : s.udpSocket.load();
    const Clock::time_point deadline = Clock::now() + kReadWait;
    for (;;) {
        const int ready = waitReadable(fd, deadline);
        if (ready < 0) {
            diagPrintf("ERROR at %s[%d]\n", "DataRead", __LINE__);
            return 0;
        }
        if (ready == 0) {
            diagPrintf("Select timeout\n");
            return 0;
        }
        if (tcp) {
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            const int connection = accept4(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
            if (connection < 0) {
                diagPrintf("ERROR at %s[%d]\n", "DataRead", __LINE__);
                return 0;
            }
            // Only the addressed device may answer a by-IP command.
            if (expectedPeer != nullptr && std::memcmp(&peer.sin_addr, expectedPeer, 4) != 0) {
                close(connection);
                continue;
            }
            const int n = readReplyConnection(connection, buffer, size, deadline);
            close(connection);
            return n;
        }
        const ssize_t n = recvfrom(fd, buffer, size, 0, nullptr, nullptr);
        if (n < 0) {
            diagPrintf("recvfrom() failed with error code : %d", errno);
            return static_cast<int>(n);
        }
        // Our own broadcasts (and other PCs' commands) arrive here too; they
        // are commands, never replies.
        if (isCommand(buffer, n)) continue;
        return static_cast<int>(n);
    }
}

int kweave::DiscardQueuedDatagrams() {
    const int fd = kweave::transport::state().udpSocket.load();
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

int kweave::AwaitDatagram(uint8_t* buffer, int size, Clock::time_point deadline) {
    const int fd = kweave::transport::state().udpSocket.load();
    if (fd < 0) return 0;
    while (waitReadable(fd, deadline) > 0) {
        const ssize_t n = recv(fd, buffer, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return 0;
        if (n > 0 && !isCommand(buffer, n)) return static_cast<int>(n);
    }
    return 0;
}
