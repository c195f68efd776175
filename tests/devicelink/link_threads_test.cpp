// Threads and links: a thread started in a link talks through it, and while
// a second link is open a thread that was given none stops the program
// instead of talking through the default link unnoticed.
#include <gtest/gtest.h>

#include <thread>

#include "link_context.h"
#include "loopback.h"

namespace {

using kweave::LinkContext;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;

// The default link (LoopbackLan) and a second one on its own reply ports,
// both reaching the same simulated transmitter.
class SecondLink : public testing::Test {
protected:
    void SetUp() override {
        kweave::setDiagnosticsOff();
        second_.settings = lan_.settings();
        second_.settings.pcTcpPort = second_.settings.pcUdpPort = kweave::sim::freePortPairOtherThan(
            lan_.settings().deviceTcpPort);
        second_.reassemblyTimeoutMs = 2000;
        ASSERT_EQ(kweave::startLink(second_, nullptr), 0);
    }

    // The reply ports the transmitter was asked to answer on, in order.
    std::vector<uint16_t> replyPorts() {
        std::vector<uint16_t> ports;
        for (const kweave::sim::RecordedRequest& r : lan_.sim().requests()) ports.push_back(r.replyPort);
        return ports;
    }

    LoopbackLan lan_{{testDevice(DeviceKindTx, "Tx", 2, 7)}};
    LinkContext second_;
};

// The group ID read on a thread started in link; -1 when it could not be read.
int groupReadIn(LinkContext* link, const kweave::Ipv4& address) {
    int group = -1;
    kweave::startThreadInLink(link, [&group, address] {
        uint16_t value = 0;
        if (IptvTxGetGroupIdByIp(address.data(), &value) == 0) group = value;
    }).join();
    return group;
}

TEST_F(SecondLink, AThreadStartedInALinkTalksThroughThatLink) {
    const kweave::Ipv4 tx = lan_.sim().device(0).ip;
    EXPECT_EQ(groupReadIn(&second_, tx), 7);
    EXPECT_EQ(replyPorts(), std::vector<uint16_t>{second_.settings.pcTcpPort});

    EXPECT_EQ(groupReadIn(&kweave::defaultLinkContext(), tx), 7);
    EXPECT_EQ(replyPorts(), (std::vector<uint16_t>{second_.settings.pcTcpPort, lan_.settings().pcTcpPort}));
}

TEST_F(SecondLink, ABareThreadThatReachesTheLinkStopsTheProgram) {
    if (!kweave::linkChecksOn()) GTEST_SKIP() << "this build does not check which link a thread uses";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const kweave::Ipv4 tx = lan_.sim().device(0).ip;
    EXPECT_DEATH(groupReadIn(nullptr, tx),
                 "reached the device link without being given one while 1 other link is open");
    EXPECT_DEATH(std::thread([] { IptvScanDevices(2, 100); }).join(), "without being given one");
}

TEST_F(SecondLink, OnlyLinksWithOpenSocketsCount) {
    EXPECT_EQ(kweave::otherLinksOpen(), 1);
    kweave::stopLink(second_);
    kweave::stopLink(second_);
    EXPECT_EQ(kweave::otherLinksOpen(), 0);
    // With the second link closed the default one is the only link again,
    // and a thread that was given none may use it.
    EXPECT_EQ(groupReadIn(nullptr, lan_.sim().device(0).ip), 7);
    {
        LinkContext third;
        third.settings = second_.settings;
        ASSERT_EQ(kweave::startLink(third, nullptr), 0);
        EXPECT_EQ(kweave::otherLinksOpen(), 1);
    }
    EXPECT_EQ(kweave::otherLinksOpen(), 0);
}

}  // namespace
