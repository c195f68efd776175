// The status read of both front ends against simulated devices: every value
// of a transmitter and of a receiver, and a read cut short by a device that
// fails one request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "device_status.h"
#include "setting_reads.h"
#include "loopback.h"

namespace kweave::core {
namespace {

using test::LoopbackLan;
using test::testDevice;
using ::testing::ElementsAreArray;

constexpr int kTx = 0;
constexpr int kRx = 1;
// The requests of a receiver's status, in the order they are asked.
const std::vector<int> order = {13, 17, 15, 263};  // link, video lock, HDCP, transmitter shown

class DeviceStatusTest : public ::testing::Test {
protected:
    static sim::SimDevice receiverShowingTheTransmitter() {
        sim::SimDevice rx = testDevice(0, "Rx", 3, 7);
        rx.videoLocked = false;
        return rx;
    }

    std::vector<int> codesSent() {
        std::vector<int> codes;
        for (const sim::RecordedRequest& r : lan_.sim().requests()) codes.push_back(r.code);
        return codes;
    }

    DeviceStatus read(int index) {
        const sim::SimDevice device = lan_.sim().device(index);
        return readDeviceStatus(device.kind == 1, device.ip.data());
    }

    LoopbackLan lan_{{testDevice(1, "Tx", 2, 7), receiverShowingTheTransmitter()}};
};

TEST_F(DeviceStatusTest, ATransmitterReportsItsThreeValuesAndAReceiverAlsoItsTransmitter) {
    sim::SimDevice tx = lan_.sim().device(kTx);
    tx.hdcpOn = false;
    lan_.sim().setDevice(kTx, tx);
    const DeviceStatus txStatus = read(kTx);
    EXPECT_TRUE(txStatus.complete(true));
    EXPECT_EQ(txStatus.link, 1);
    EXPECT_EQ(txStatus.videoLock, 1);
    EXPECT_EQ(txStatus.hdcp, 0);
    EXPECT_FALSE(txStatus.txShown);

    const DeviceStatus rxStatus = read(kRx);
    EXPECT_TRUE(rxStatus.complete(false));
    EXPECT_EQ(rxStatus.videoLock, 0);
    EXPECT_EQ(rxStatus.txShown, (std::array<uint8_t, 4>{127, 0, 0, 2}));
    // A receiver's transmitter is part of its status: without it the read is short.
    DeviceStatus withoutTransmitter = rxStatus;
    withoutTransmitter.txShown.reset();
    EXPECT_FALSE(withoutTransmitter.complete(false));
    EXPECT_TRUE(withoutTransmitter.complete(true));
}

TEST_F(DeviceStatusTest, AFailedRequestLeavesTheValuesAfterItUnasked) {
    struct Case {
        const char* name;
        int silentCode;
        int answered;  // values read before the failure
    };
    for (const Case& c : {Case{"link", order[0], 0}, Case{"video lock", order[1], 1}, Case{"HDCP", order[2], 2},
                          Case{"transmitter shown", order[3], 3}}) {
        SCOPED_TRACE(c.name);
        lan_.sim().clearFaults();
        lan_.sim().clearRequests();
        sim::Fault silent;
        silent.kind = sim::FaultKind::Silent;
        lan_.sim().setCommandFault(kRx, c.silentCode, silent);
        const DeviceStatus status = read(kRx);
        EXPECT_FALSE(status.complete(false));
        EXPECT_EQ(status.link.has_value(), c.answered > 0);
        EXPECT_EQ(status.videoLock.has_value(), c.answered > 1);
        EXPECT_EQ(status.hdcp.has_value(), c.answered > 2);
        EXPECT_FALSE(status.txShown);
        const std::vector<int> asked(order.begin(), order.begin() + c.answered + 1);
        EXPECT_THAT(codesSent(), ElementsAreArray(asked));
    }
}

// kweave inventory asks for every value even after one went unanswered.
TEST_F(DeviceStatusTest, ReadingEveryValueGoesOnPastASilentOne) {
    const SettingId values[] = {SettingId::Link, SettingId::VideoLock, SettingId::Hdcp, SettingId::TxIp};
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silent;
    lan_.sim().setCommandFault(kRx, order[1], silent);
    const sim::SimDevice rx = lan_.sim().device(kRx);
    ReadValues read;
    readInOrder(Family::Rx, rx.ip.data(), values, AfterSilence::AskTheRest, read);
    EXPECT_TRUE(read.has(SettingId::Link));
    EXPECT_FALSE(read.has(SettingId::VideoLock));
    EXPECT_TRUE(read.has(SettingId::Hdcp));
    EXPECT_TRUE(read.has(SettingId::TxIp));
    EXPECT_THAT(codesSent(), ElementsAreArray(order));
}

}  // namespace
}  // namespace kweave::core
