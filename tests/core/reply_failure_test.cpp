// A device that answers with a failing status has refused; one that says
// nothing usable gave no valid answer. The difference holds for the last
// command of the thread that asks, and no longer.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "loopback.h"
#include "reply_failure.h"

namespace kweave::core {
namespace {

using test::LoopbackLan;
using test::testDevice;

constexpr int kGetIpAddress = 25;

TEST(ReplyFailureTest, ARefusalIsToldApartFromSilenceUntilTheNextCommand) {
    LoopbackLan lan{{testDevice(1, "Tx", 2)}};
    const sim::Ipv4 ip = lan.sim().device(0).ip;
    lan.sim().setReplyPayload(0, kGetIpAddress, std::vector<uint8_t>(13, 0x07));
    uint8_t config[12] = {};
    ASSERT_NE(IptvTxGetIpAddressByIp(ip.data(), config), 0);
    EXPECT_EQ(replyFailureText(), "refused: status 7");
    // Another thread's commands have their own answer.
    std::string elsewhere;
    std::thread([&] { elsewhere = replyFailureText(); }).join();
    EXPECT_EQ(elsewhere, "gave no valid answer");

    int link = 0;
    ASSERT_EQ(IptvTxGetLinkStatus(ip.data(), &link), 0);
    EXPECT_EQ(IptvLastRefusalStatus(), 0);

    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    lan.sim().setFault(0, silent);
    ASSERT_NE(IptvTxGetIpAddressByIp(ip.data(), config), 0);
    EXPECT_EQ(replyFailureText(), "gave no valid answer");
}

}  // namespace
}  // namespace kweave::core
