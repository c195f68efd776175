// A device that resets its reply connection: the command is carried out,
// the PC sees the connection come and go with RST and not one byte; over
// UDP nothing comes back. The fault is counted like the others.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim_fixture.h"

namespace kweave::sim::test {
namespace {

// A PC-side listener of our own, so the test sees how the connection ends
// (RawPc only keeps the bytes).
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        std::memcpy(&a.sin_addr.s_addr, kPcIp.data(), 4);
        socklen_t size = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            ADD_FAILURE() << "cannot listen: " << std::strerror(errno);
        }
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd_); }
    uint16_t port() const { return port_; }

    // How the next reply connection ended: its bytes (hex) and the error of
    // the read that ended it (0 for an orderly close); "none" when no
    // connection came.
    std::string nextConnection(int& endError) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1) return "none";
        const int conn = ::accept(fd_, nullptr, nullptr);
        if (conn < 0) return "none";
        Bytes bytes;
        uint8_t buffer[256];
        endError = 0;
        for (pollfd c{conn, POLLIN, 0}; ::poll(&c, 1, 3000) == 1;) {
            const ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
            if (n < 0) endError = errno;
            if (n <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        ::close(conn);
        return hex(bytes);
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

bool sendCommandTo(const Ipv4& ip, uint16_t port, const Bytes& command) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    std::memcpy(&a.sin_addr.s_addr, ip.data(), 4);
    const bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                      ::send(fd, command.data(), command.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(command.size());
    ::close(fd);
    return sent;
}

TEST_F(SimulatorFixture, AResetReplyConnectionCarriesNoBytesAndTheCommandStillTakesEffect) {
    startWith(makeFleet(1, 0, 5, kFirstIp));
    Fault reset;
    reset.kind = FaultKind::ConnectionReset;
    reset.times = 2;  // one reply over TCP, one over UDP
    sim->setFault(0, reset);
    Listener listener;
    const Bytes newName = name32("after reset");

    // Code 29 renames the device; the rename must happen although the reply is lost.
    ASSERT_TRUE(sendCommandTo(fleet[0].ip, options.deviceTcpPort, commandBytes(kPcIp, listener.port(), 29, newName)));
    int endError = -1;
    EXPECT_EQ(listener.nextConnection(endError), "");
    EXPECT_EQ(endError, ECONNRESET);
    EXPECT_TRUE(eventually([&] { return sim->device(0).name == "after reset"; }));

    EXPECT_EQ(askByMac(fleet[0].mac, 13, {}, milliseconds(500)), "") << "UDP: no reply at all";

    // Both counted replies are spent: the next one is good again.
    endError = -1;
    ASSERT_TRUE(sendCommandTo(fleet[0].ip, options.deviceTcpPort, commandBytes(kPcIp, listener.port(), 13, {0x00})));
    EXPECT_NE(listener.nextConnection(endError), "");
    EXPECT_EQ(endError, 0);
}

}  // namespace
}  // namespace kweave::sim::test
