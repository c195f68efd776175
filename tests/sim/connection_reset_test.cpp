// A device that resets its reply connection: the command is carried out,
// the PC sees the connection come and go with RST and not one byte; over
// UDP nothing comes back. The fault is counted like the others.
#include "sim_fixture.h"
#include "socket_poll.h"
#include "wine_skip.h"

namespace kweave::sim::test {
namespace {

using Clock = std::chrono::steady_clock;

// A PC-side listener of our own, so the test sees how the connection ends
// (RawPc only keeps the bytes).
class Listener {
public:
    Listener() {
        socket_ = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes).socket;
        const platform::NetError bound = platform::bindSocket(socket_.handle(), {kPcIp, 0});
        const platform::NetError listening = platform::listenOn(socket_.handle(), 8);
        if (!socket_.valid() || bound.failed() || listening.failed())
            ADD_FAILURE() << "cannot listen: " << (bound.failed() ? bound : listening).text();
        port_ = platform::localEndpoint(socket_.handle()).port;
    }
    uint16_t port() const { return port_; }

    // How the next reply connection ended: its bytes (hex), and whether the
    // read that ended it failed (a reset) rather than saw an orderly close;
    // "none" when no connection came.
    std::string nextConnection(bool& endedInError) {
        if (platform::waitReadable(socket_.handle(), Clock::now() + milliseconds(2000)) != 1) return "none";
        const platform::AcceptedConnection accepted = platform::acceptConnection(socket_.handle(),
                                                                                 platform::Blocking::Yes);
        if (accepted.error.failed()) return "none";
        Bytes bytes;
        uint8_t buffer[256];
        endedInError = false;
        while (platform::waitReadable(accepted.socket.handle(), Clock::now() + milliseconds(3000)) == 1) {
            const platform::IoResult got = platform::receive(accepted.socket.handle(), buffer, sizeof buffer,
                                                             platform::Blocking::Yes);
            if (!got.ok()) endedInError = true;
            if (!got.ok() || got.bytes == 0) break;
            bytes.insert(bytes.end(), buffer, buffer + got.bytes);
        }
        return hex(bytes);
    }

private:
    platform::Socket socket_;
    uint16_t port_ = 0;
};

bool sendCommandTo(const Ipv4& ip, uint16_t port, const Bytes& command) {
    const platform::Socket socket = platform::openSocket(platform::SocketType::Tcp, platform::Blocking::Yes).socket;
    if (platform::connectTo(socket.handle(), {ip, port}).failed()) return false;
    const platform::ByteRange whole{command.data(), command.size()};
    return platform::sendGathered(socket.handle(), {&whole, 1}).bytes == static_cast<std::ptrdiff_t>(command.size());
}

TEST_F(SimulatorFixture, AResetReplyConnectionCarriesNoBytesAndTheCommandStillTakesEffect) {
    KWEAVE_SKIP_UNDER_WINE("a connection the device resets before it is accepted never shows on the listener");
    startWith(makeFleet(1, 0, 5, kFirstIp));
    Fault reset;
    reset.kind = FaultKind::ConnectionReset;
    reset.times = 2;  // one reply over TCP, one over UDP
    sim->setFault(0, reset);
    Listener listener;
    const Bytes newName = name32("after reset");

    // Code 29 renames the device; the rename must happen although the reply is lost.
    ASSERT_TRUE(sendCommandTo(fleet[0].ip, options.deviceTcpPort, commandBytes(kPcIp, listener.port(), 29, newName)));
    bool endedInError = false;
    EXPECT_EQ(listener.nextConnection(endedInError), "");
    EXPECT_TRUE(endedInError) << "a reset, not an orderly close";
    EXPECT_TRUE(eventually([&] { return sim->device(0).name == "after reset"; }));

    EXPECT_EQ(askByMac(fleet[0].mac, 13, {}, milliseconds(500)), "") << "UDP: no reply at all";

    // Both counted replies are spent: the next one is good again.
    endedInError = true;
    ASSERT_TRUE(sendCommandTo(fleet[0].ip, options.deviceTcpPort, commandBytes(kPcIp, listener.port(), 13, {0x00})));
    EXPECT_NE(listener.nextConnection(endedInError), "");
    EXPECT_FALSE(endedInError);
}

}  // namespace
}  // namespace kweave::sim::test
