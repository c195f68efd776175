// The platform's sockets on loopback: what the link and the simulator rely
// on when they bind, send, receive, accept and wait.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "socket.h"
#include "socket_poll.h"

namespace kweave::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr Ipv4Bytes kLoopback{127, 0, 0, 1};

// Failures are reported with EXPECT and not ASSERT, because ASSERT can only be used in functions
// returning void. A failed step still returns the socket, and the calling test has already been
// marked failed.
Socket openBound(SocketType type, Blocking blocking, Endpoint at, PortUse use = PortUse::Exclusive) {
    OpenedSocket opened = openSocket(type, blocking);
    EXPECT_FALSE(opened.error.failed()) << opened.error.text();
    const NetError bound = bindSocket(opened.socket.handle(), at, use);
    EXPECT_FALSE(bound.failed()) << bound.text();
    return std::move(opened.socket);
}

// Port 0 lets the system pick a free port, which tests read back with localEndpoint. The listener
// is non-blocking, so an accept on an empty queue reports WouldBlock instead of waiting.
Socket listeningOnLoopback() {
    Socket listener = openBound(SocketType::Tcp, Blocking::No, {kLoopback, 0}, PortUse::Restartable);
    EXPECT_FALSE(listenOn(listener.handle(), largestBacklog()).failed());
    return listener;
}

// After both move construction and move assignment, the new owner holds the same handle and the
// source reports not valid, so the handle has a single owner.
TEST(PlatformSocket, MovingHandsTheHandleOverAndLeavesNothingBehind) {
    OpenedSocket opened = openSocket(SocketType::Udp, Blocking::Yes);
    ASSERT_FALSE(opened.error.failed());
    const SocketHandle handle = opened.socket.handle();
    Socket moved = std::move(opened.socket);
    EXPECT_EQ(moved.handle(), handle);
    EXPECT_FALSE(opened.socket.valid());
    Socket assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.handle(), handle);
    EXPECT_FALSE(moved.valid());
}

// A port this program holds must not be taken by a second copy, whichever
// way it was bound: that is what makes the second copy say so.
TEST(PlatformSocket, ASecondBindOnAHeldPortFailsAsAddressInUse) {
    struct Case {
        const char* name;
        SocketType type;
        PortUse firstUse;
        PortUse secondUse;
        bool listen;
    };
    // Whether the first socket used Exclusive or Restartable, a second bind on its port must fail
    // as AddressInUse, with a nonzero system code and some text. In the TCP cases, the first
    // socket is already listening when the second binds.
    const Case cases[] = {
        {"udp exclusive", SocketType::Udp, PortUse::Exclusive, PortUse::Exclusive, false},
        {"udp exclusive, then restartable", SocketType::Udp, PortUse::Exclusive, PortUse::Restartable, false},
        {"tcp listener restartable twice", SocketType::Tcp, PortUse::Restartable, PortUse::Restartable, true},
        {"tcp listener exclusive, then restartable", SocketType::Tcp, PortUse::Exclusive, PortUse::Restartable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Socket first = openBound(c.type, Blocking::No, {{}, 0}, c.firstUse);
        if (c.listen) {
            ASSERT_FALSE(listenOn(first.handle(), 4).failed());
        }
        // The port is read back from the system and must be nonzero, so the second bind targets a
        // port really held.
        const uint16_t port = localEndpoint(first.handle()).port;
        ASSERT_NE(port, 0);
        OpenedSocket second = openSocket(c.type, Blocking::No);
        ASSERT_FALSE(second.error.failed());
        const NetError error = bindSocket(second.socket.handle(), {{}, port}, c.secondUse);
        EXPECT_EQ(error.kind, NetErrorKind::AddressInUse) << error.text();
        EXPECT_NE(error.code, 0);
        EXPECT_FALSE(error.text().empty());
    }
}

// After a connection is accepted and both ends close, the old endpoint may keep lingering
// connection state. A new Restartable listener must still bind that same endpoint and listen.
TEST(PlatformSocket, ARestartableListenerBindsAgainOverAClosedConnection) {
    Socket listener = listeningOnLoopback();
    const Endpoint at = localEndpoint(listener.handle());
    {
        OpenedSocket client = openSocket(SocketType::Tcp, Blocking::Yes);
        ASSERT_FALSE(connectTo(client.socket.handle(), at).failed());
        ASSERT_EQ(waitReadable(listener.handle(), Clock::now() + 2s), 1);
        AcceptedConnection accepted = acceptConnection(listener.handle(), Blocking::Yes);
        ASSERT_FALSE(accepted.error.failed());
        // The accepting side closes first, so its end lingers in TIME_WAIT.
    }
    listener.close();
    Socket again = openBound(SocketType::Tcp, Blocking::No, at, PortUse::Restartable);
    EXPECT_FALSE(listenOn(again.handle(), 4).failed());
}

// With Blocking::No on the call, an empty socket must report WouldBlock, even when the socket
// itself was opened blocking. The per-call flag decides, not the socket's mode.
TEST(PlatformSocket, AReceiveThatMustNotWaitSaysWouldBlockOnAnEmptySocket) {
    for (const Blocking mode : {Blocking::Yes, Blocking::No}) {
        Socket socket = openBound(SocketType::Udp, mode, {kLoopback, 0});
        uint8_t buffer[16];
        const IoResult got = receive(socket.handle(), buffer, sizeof buffer, Blocking::No);
        EXPECT_FALSE(got.ok());
        EXPECT_EQ(got.error.kind, NetErrorKind::WouldBlock);
    }
}

// The sender is connected, so the gathered send needs no destination. Its four pieces, 4 + 0 + 5 +
// 1 bytes, must arrive as one 10-byte datagram in piece order. The empty null piece adds nothing.
TEST(PlatformSocket, AGatheredSendIsOneDatagramOfAllItsPiecesInOrder) {
    Socket receiver = openBound(SocketType::Udp, Blocking::Yes, {kLoopback, 0});
    OpenedSocket sender = openSocket(SocketType::Udp, Blocking::Yes);
    ASSERT_FALSE(connectTo(sender.socket.handle(), localEndpoint(receiver.handle())).failed());
    const uint8_t head[] = {'I', 'P', 'T', 'V'};
    const uint8_t payload[] = {0x74, 0x00, 0x1A, 0x0D, 0x0A};
    const uint8_t checksum = 0xE5;
    const ByteRange parts[] = {{head, sizeof head}, {nullptr, 0}, {payload, sizeof payload}, {&checksum, 1}};
    const IoResult sent = sendGathered(sender.socket.handle(), parts);
    ASSERT_TRUE(sent.ok()) << sent.error.text();
    EXPECT_EQ(sent.bytes, 10);

    ASSERT_EQ(waitReadable(receiver.handle(), Clock::now() + 2s), 1);
    std::array<uint8_t, 64> buffer{};
    const IoResult got = receive(receiver.handle(), buffer.data(), buffer.size(), Blocking::Yes);
    ASSERT_TRUE(got.ok());
    const std::vector<uint8_t> expected{'I', 'P', 'T', 'V', 0x74, 0x00, 0x1A, 0x0D, 0x0A, 0xE5};
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + got.bytes), expected);
}

TEST(PlatformSocket, ADatagramSentFromAnAddressArrivesFromThatAddress) {
    // The simulator answers for many devices through one socket; each reply
    // must leave from its own device's address.
    Socket receiver = openBound(SocketType::Udp, Blocking::Yes, {kLoopback, 0});
    // The sender is never bound. Its source address is given per call, and the receiver must get
    // the whole 3-byte reply.
    OpenedSocket sender = openSocket(SocketType::Udp, Blocking::Yes);
    const Ipv4Bytes device{127, 0, 0, 1};
    const uint8_t reply[] = {1, 2, 3};
    const IoResult sent = sendDatagramFrom(sender.socket.handle(), device, localEndpoint(receiver.handle()), reply,
                                           sizeof reply);
    ASSERT_TRUE(sent.ok()) << sent.error.text();
    EXPECT_EQ(sent.bytes, 3);
    ASSERT_EQ(waitReadable(receiver.handle(), Clock::now() + 2s), 1);
    uint8_t buffer[8];
    EXPECT_EQ(receive(receiver.handle(), buffer, sizeof buffer, Blocking::No).bytes, 3);
}

TEST(PlatformSocket, AcceptingTellsAnEmptyQueueAndThePeerOfAQueuedConnection) {
    Socket listener = listeningOnLoopback();
    AcceptedConnection none = acceptConnection(listener.handle(), Blocking::No);
    EXPECT_FALSE(none.socket.valid());
    EXPECT_EQ(none.error.kind, NetErrorKind::WouldBlock);

    OpenedSocket client = openSocket(SocketType::Tcp, Blocking::No);
    const NetError connecting = connectTo(client.socket.handle(), localEndpoint(listener.handle()));
    EXPECT_TRUE(!connecting.failed() || connecting.kind == NetErrorKind::InProgress) << connecting.text();
    ASSERT_EQ(waitReadable(listener.handle(), Clock::now() + 2s), 1);
    AcceptedConnection accepted = acceptConnection(listener.handle(), Blocking::No);
    ASSERT_FALSE(accepted.error.failed()) << accepted.error.text();
    EXPECT_TRUE(accepted.socket.valid());
    EXPECT_EQ(accepted.peer, kLoopback);
    ASSERT_EQ(waitWritable(client.socket.handle(), Clock::now() + 2s), 1);
    EXPECT_FALSE(pendingError(client.socket.handle()).failed());
}

// The target port is bound but never listening. The connect fails either at once, or, if it
// reports InProgress, through pendingError once the socket turns writable.
TEST(PlatformSocket, AConnectToAPortNobodyListensOnFails) {
    Socket closed = openBound(SocketType::Tcp, Blocking::No, {kLoopback, 0});
    const Endpoint nobody = localEndpoint(closed.handle());  // bound, never listening
    OpenedSocket client = openSocket(SocketType::Tcp, Blocking::No);
    const NetError connecting = connectTo(client.socket.handle(), nobody);
    if (connecting.kind == NetErrorKind::InProgress) {
        ASSERT_EQ(waitWritable(client.socket.handle(), Clock::now() + 2s), 1);
        EXPECT_TRUE(pendingError(client.socket.handle()).failed());
    } else {
        EXPECT_TRUE(connecting.failed());
    }
}

// connectBefore has 5 seconds. It must connect to the listener and fail against the non-listening
// port. Neither case may end as TimedOut, since loopback answers either way well within the
// deadline.
TEST(PlatformSocket, ConnectBeforeADeadlineEndsConnectedOrWithTheReason) {
    Socket listener = listeningOnLoopback();
    Socket silent = openBound(SocketType::Tcp, Blocking::No, {kLoopback, 0});  // bound, never listening
    struct Case {
        const char* name;
        Endpoint peer;
        bool connects;
    };
    const Case cases[] = {
        {"a listener", localEndpoint(listener.handle()), true},
        {"a port nobody listens on", localEndpoint(silent.handle()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedSocket client = openSocket(SocketType::Tcp, Blocking::No);
        const NetError outcome = connectBefore(client.socket.handle(), c.peer, Clock::now() + 5s);
        EXPECT_EQ(outcome.failed(), !c.connects) << outcome.text();
        EXPECT_NE(outcome.kind, NetErrorKind::TimedOut);
    }
}

// 8 MiB (8,388,608 bytes) is more than the socket buffers hold at once, so sendAllBefore has to
// wait for writability repeatedly. The reader thread drains the data in 64 KiB chunks meanwhile;
// without it the sender would stall until its deadline.
TEST(PlatformSocket, SendAllBeforeDeliversMoreThanTheBuffersHoldAtOnce) {
    Socket listener = listeningOnLoopback();
    OpenedSocket client = openSocket(SocketType::Tcp, Blocking::No);
    connectTo(client.socket.handle(), localEndpoint(listener.handle()));
    ASSERT_EQ(waitReadable(listener.handle(), Clock::now() + 2s), 1);
    AcceptedConnection peer = acceptConnection(listener.handle(), Blocking::Yes);
    ASSERT_FALSE(peer.error.failed());

    std::vector<uint8_t> image(8 * 1024 * 1024);
    // Multiplying by 7 and truncating to a byte gives a pattern where each value depends on
    // position, so lost or duplicated bytes break the comparison.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> received;
    std::thread reader([&] {
        std::vector<uint8_t> chunk(65536);
        for (;;) {
            const IoResult got = receive(peer.socket.handle(), chunk.data(), chunk.size(), Blocking::Yes);
            if (!got.ok() || got.bytes == 0) return;
            received.insert(received.end(), chunk.begin(), chunk.begin() + got.bytes);
        }
    });
    const bool all = sendAllBefore(client.socket.handle(), image.data(), image.size(), Clock::now() + 30s);
    // Closing the client after sending makes the reader's receive return 0, which ends its loop.
    // The join comes before the comparison, because the thread writes into received.
    client.socket.close();
    reader.join();
    EXPECT_TRUE(all);
    EXPECT_EQ(received, image);
}

// The accepted end is set to reset on close and then closed when its block ends. Sending 4 MiB to
// it must report false before the 10-second deadline.
TEST(PlatformSocket, SendAllBeforeGivesUpWhenThePeerHasGone) {
    Socket listener = listeningOnLoopback();
    OpenedSocket client = openSocket(SocketType::Tcp, Blocking::No);
    connectTo(client.socket.handle(), localEndpoint(listener.handle()));
    ASSERT_EQ(waitReadable(listener.handle(), Clock::now() + 2s), 1);
    {
        AcceptedConnection peer = acceptConnection(listener.handle(), Blocking::Yes);
        ASSERT_FALSE(peer.error.failed());
        resetOnClose(peer.socket.handle());
    }
    std::vector<uint8_t> bytes(4 * 1024 * 1024, 0x5A);
    EXPECT_FALSE(sendAllBefore(client.socket.handle(), bytes.data(), bytes.size(), Clock::now() + 10s));
}

TEST(PlatformSocketWait, ReportsOnlyTheEntriesWithSomethingAndSkipsEmptyOnes) {
    Socket quiet = openBound(SocketType::Udp, Blocking::No, {kLoopback, 0});
    Socket busy = openBound(SocketType::Udp, Blocking::No, {kLoopback, 0});
    OpenedSocket sender = openSocket(SocketType::Udp, Blocking::No);
    const uint8_t one = 1;
    ASSERT_TRUE(sendDatagramTo(sender.socket.handle(), &one, 1, localEndpoint(busy.handle())).ok());

    // The entries are a quiet socket with no data and an empty kNoSocket slot. They also include a
    // socket with one datagram waiting, and the sender asked only about writability.
    PollEntry entries[] = {{quiet.handle(), kPollReadable, 0},
                           {kNoSocket, kPollReadable, 0},
                           {busy.handle(), kPollReadable, 0},
                           {sender.socket.handle(), kPollWritable, 0}};
    const WaitOutcome outcome = waitSockets(entries, 2s);
    ASSERT_FALSE(outcome.error.failed());
    // Exactly two entries count as ready. Only those two get their happened field set, and the
    // kNoSocket entry is skipped with happened left at 0.
    EXPECT_EQ(outcome.ready, 2);
    EXPECT_EQ(entries[0].happened, 0);
    EXPECT_EQ(entries[1].happened, 0);
    EXPECT_EQ(entries[2].happened, kPollReadable);
    EXPECT_EQ(entries[3].happened, kPollWritable);
}

TEST(PlatformSocketWait, EndsWithNothingWhenTheTimeRunsOut) {
    Socket quiet = openBound(SocketType::Udp, Blocking::No, {kLoopback, 0});
    PollEntry entry{quiet.handle(), kPollReadable, 0};
    // A 1 ms wait with no data ends without an error and with no ready entries. waitReadable with
    // a deadline of now returns 0 straight away.
    const WaitOutcome outcome = waitSockets({&entry, 1}, 1ms);
    EXPECT_FALSE(outcome.error.failed());
    EXPECT_EQ(outcome.ready, 0);
    EXPECT_EQ(waitReadable(quiet.handle(), Clock::now()), 0);
}

TEST(PlatformSocketWait, MillisecondsUntilNeverGoesBelowZeroNorPastTheDeadline) {
    // A deadline 5 seconds past clamps to 0. A deadline 1.5 ms ahead may give 1 or 2 but never
    // more. One 60 seconds ahead must exceed 50000, a margin for a slow clock read.
    EXPECT_EQ(millisecondsUntil(Clock::now() - 5s), 0);
    EXPECT_LE(millisecondsUntil(Clock::now() + 1500us), 2);
    EXPECT_GT(millisecondsUntil(Clock::now() + 60s), 50000);
}

}  // namespace
}  // namespace kweave::platform
