// Every fault a device can be given, and exactly what reaches the PC because
// of it, over both transports. Each case runs on a device of its own so the
// whole table is one round of requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "sim_fixture.h"
#include "wine_skip.h"

namespace kweave::sim::test {
namespace {

using ::testing::SizeIs;

// Every delayed fault uses this delay, and the shared collection window is this plus 400 ms, so a
// send made after the delay still arrives inside it.
constexpr int kDelayMs = 300;

// Reply 14 with the payload A5 5A, whose checksum is FF (so +1 wraps to 00).
const Bytes kGood{0x74, 0x00, 0x0E, 0x00, 0x03, 0x11, 0xA5, 0x5A, 0xFF};
// Identical to kGood except the sixth byte, which is one higher.
const Bytes kBadHeader{0x74, 0x00, 0x0E, 0x00, 0x03, 0x12, 0xA5, 0x5A, 0xFF};
// kGood with only the last byte raised by one: FF wraps to 00.
const Bytes kBadPayload{0x74, 0x00, 0x0E, 0x00, 0x03, 0x11, 0xA5, 0x5A, 0x00};
// Differs from kGood only in the third and sixth bytes.
const Bytes kOtherCode{0x74, 0x00, 0x10, 0x00, 0x03, 0x13, 0xA5, 0x5A, 0xFF};
// Just the first four bytes of kGood.
const Bytes kHalf{0x74, 0x00, 0x0E, 0x00};
// Sender addresses that belong to no device in the fleet. The two "from another address" cases use
// different ones, so neither case can claim the other's send.
const Ipv4 kOther1{127, 0, 0, 250};
const Ipv4 kOther2{127, 0, 0, 251};

// One send the PC must see. Its bytes must match exactly, its source must equal from, and it must
// arrive no sooner than notBeforeMs after the clock restart.
struct Expected {
    Bytes bytes;
    std::optional<Ipv4> from;  // empty: the device's own address
    int notBeforeMs = 0;
};

// A fault with every send it must cause, in arrival order. An empty list means nothing at all may
// arrive from that device.
struct Case {
    const char* what;
    Fault fault;
    std::vector<Expected> sends;
    int heldOpenMs = 0;  // TCP: the connection stays open at least this long
};

// Builds a Fault from positional options. The defaults give an immediate fault with no follow-up
// good reply and kOther1 as the other address.
Fault fault(FaultKind kind, int delayMs = 0, bool thenGood = false, Ipv4 other = kOther1) {
    Fault f;
    f.kind = kind;
    f.delayMs = delayMs;
    f.thenGoodReply = thenGood;
    f.otherAddress = other;
    return f;
}

// A case's position in this vector is also the index of the device it is set on.
std::vector<Case> faultCases() {
    const int d = kDelayMs;
    return {
        {"none", fault(FaultKind::None), {{kGood, {}, 0}}},
        {"silent", fault(FaultKind::Silent), {}},
        {"delay", fault(FaultKind::Delay, d), {{kGood, {}, d}}},
        {"bad header checksum", fault(FaultKind::BadHeaderChecksum), {{kBadHeader, {}, 0}}},
        {"bad header, then good", fault(FaultKind::BadHeaderChecksum, d, true), {{kBadHeader, {}, 0}, {kGood, {}, d}}},
        {"bad payload checksum", fault(FaultKind::BadPayloadChecksum), {{kBadPayload, {}, 0}}},
        {"bad payload, then good",
         fault(FaultKind::BadPayloadChecksum, d, true),
         {{kBadPayload, {}, 0}, {kGood, {}, d}}},
        {"other code first", fault(FaultKind::OtherCodeFirst, d), {{kOtherCode, {}, 0}, {kGood, {}, d}}},
        {"two frames in one send", fault(FaultKind::TwoFramesInOneDatagram), {{concat(kOtherCode, kGood), {}, 0}}},
        {"from another address", fault(FaultKind::FromOtherAddress), {{kGood, kOther1, 0}}},
        {"from another address, then good",
         fault(FaultKind::FromOtherAddress, d, true, kOther2),
         {{kGood, kOther2, 0}, {kGood, {}, d}}},
        {"half a frame", fault(FaultKind::HalfFrameThenSilence, d), {{kHalf, {}, 0}}, d},
    };
}

// Runs each test twice. False sends requests as UDP broadcasts; true sends them over TCP to each
// device's own IP.
class FaultTest : public SimulatorFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool overTcp() const { return GetParam(); }

    // Over TCP a failed send aborts the test. Over UDP the request is broadcast with the target's
    // MAC as payload, so other devices do not answer it; the second test relies on this when it
    // expects silence.
    void request(const SimDevice& d) {
        if (overTcp()) {
            ASSERT_TRUE(sendTcp(d.ip, 13, {0x00}));
        } else {
            broadcast(13, macOf(d));
        }
    }
    // quiet is the silence that ends collection, and stopAfter ends it early once that many
    // arrivals are in. The SIZE_MAX default leaves only silence to end it.
    std::vector<Arrival> collect(milliseconds quiet, std::size_t stopAfter = SIZE_MAX) {
        return overTcp() ? pc.connections(quiet, stopAfter) : pc.datagrams(quiet, stopAfter);
    }
};

// All faults are set at once and every device is asked in one pass, so a single 700 ms window
// checks the whole table.
TEST_P(FaultTest, EachFaultSendsExactlyWhatItSays) {
    // Only the UDP run is skipped under Wine.
    if (!GetParam()) KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    const std::vector<Case> cases = faultCases();
    // One device per case, generated from seed 21.
    startWith(makeFleet(static_cast<int>(cases.size()), 0, 21, kFirstIp));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        sim->setFault(static_cast<int>(i), cases[i].fault);
        // Every device answers code 13 with A5 5A, which is the payload carried by kGood and each
        // variant of it.
        sim->setReplyPayload(static_cast<int>(i), 13, {0xA5, 0x5A});
    }
    // Restarted just before the requests, so each arrival's after is measured from here, and
    // notBeforeMs is compared against that.
    pc.restartClock();
    for (const SimDevice& d : fleet) request(d);
    const std::vector<Arrival> arrivals = collect(milliseconds(kDelayMs + 400));

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const Ipv4 own = fleet[i].ip;
        std::vector<Arrival> mine;
        for (const Arrival& a : arrivals) {
            // An arrival from an other address is counted only for the FromOtherAddress case that
            // names it. Every other case still carries kOther1 as its default otherAddress, and
            // the kind check keeps those cases from claiming it.
            const bool fromOther = a.from == c.fault.otherAddress && c.fault.kind == FaultKind::FromOtherAddress;
            if (a.from == own || fromOther) mine.push_back(a);
        }
        // ASSERT rather than EXPECT: with a wrong count, indexing c.sends by mine's index below
        // could run past its end.
        ASSERT_THAT(mine, SizeIs(c.sends.size()));
        for (std::size_t k = 0; k < mine.size(); ++k) {
            EXPECT_EQ(hex(mine[k].bytes), hex(c.sends[k].bytes)) << "send " << k;
            // An expected sender left empty stands for the device's own address.
            EXPECT_EQ(mine[k].from, c.sends[k].from.value_or(own)) << "send " << k;
            EXPECT_GE(mine[k].after.count(), c.sends[k].notBeforeMs) << "send " << k;
            if (overTcp()) {
                // heldOpenMs is nonzero only in the half-frame case. There the connection must
                // stay open at least the delay after the partial frame.
                EXPECT_GE(mine[k].closedAt.count(), c.heldOpenMs) << "send " << k;
            }
        }
    }
}

// Device 0 gets a counted fault; device 1 gets a silent fault with no count, which only
// clearFaults can end.
TEST_P(FaultTest, ACountedFaultClearsItselfAndClearFaultsEndsTheRest) {
    startWith(makeFleet(2, 0, 4, kFirstIp));
    Fault twice = fault(FaultKind::BadPayloadChecksum);
    // The payload fault should damage exactly two replies and then stop applying by itself.
    twice.times = 2;
    sim->setFault(0, twice);
    sim->setFault(1, fault(FaultKind::Silent));
    sim->setReplyPayload(0, 13, {0xA5, 0x5A});
    // Two damaged replies and then a good one show that the count runs out after two uses.
    for (const Bytes& expected : {kBadPayload, kBadPayload, kGood}) {
        request(fleet[0]);
        // Stopping after one arrival checks each request on its own; 1500 ms is only an upper
        // bound.
        const std::vector<Arrival> got = collect(milliseconds(1500), 1);
        ASSERT_THAT(got, SizeIs(1));
        EXPECT_EQ(hex(got[0].bytes), hex(expected));
    }
    request(fleet[1]);
    // Device 1 stays silent: no arrival within 200 ms.
    EXPECT_THAT(collect(milliseconds(200)), SizeIs(0));
    // The uncounted Silent fault lasts until this call, after which device 1 answers again.
    sim->clearFaults();
    request(fleet[1]);
    EXPECT_THAT(collect(milliseconds(1500), 1), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Transports, FaultTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Udp"; });

// Three devices answer one discovery broadcast. Device 0 holds its reply for 1000 ms, and the
// other two must arrive before it.
TEST_F(SimulatorFixture, ALateDeviceDoesNotHoldUpTheOthers) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    startWith(makeFleet(2, 1, 8, kFirstIp));
    sim->setFault(0, fault(FaultKind::Delay, 1000));
    pc.restartClock();
    broadcast(254, Bytes(10, 0));
    // Ends after three arrivals or after 1500 ms of silence, whichever comes first.
    const std::vector<Arrival> got = pc.datagrams(milliseconds(1500), 3);
    ASSERT_THAT(got, SizeIs(3));
    EXPECT_NE(got[0].from, fleet[0].ip);
    EXPECT_NE(got[1].from, fleet[0].ip);
    EXPECT_EQ(got[2].from, fleet[0].ip);
    EXPECT_GE(got[2].after.count(), 1000);
}

}  // namespace
}  // namespace kweave::sim::test
