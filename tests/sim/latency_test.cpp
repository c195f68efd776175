// Devices that take a while to answer: every reply waits its device's
// latency, and a device that waits never makes another one wait. Only "not
// before" is checked against the clock; who overtakes whom is checked by the
// order replies arrive in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sim_fixture.h"
#include "wine_skip.h"

namespace kweave::sim::test {
namespace {

using ::testing::SizeIs;

constexpr int kChunkCode = 37;

void appendBe32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// One whole-chunk upload request: type, total, offset, length, data.
Bytes chunkPayload(uint8_t type, const Bytes& image, uint32_t offset, uint32_t count) {
    Bytes p{type};
    appendBe32(p, static_cast<uint32_t>(image.size()));
    appendBe32(p, offset);
    appendBe32(p, count);
    p.insert(p.end(), image.begin() + offset, image.begin() + offset + count);
    return p;
}

class LatencyTest : public SimulatorFixture {
protected:
    // The latency is stored in options before startWith, so it must be set before the simulator
    // starts.
    void startWithLatency(std::vector<SimDevice> devices, ReplyLatency latency) {
        options.latency = latency;
        startWith(std::move(devices));
    }
    std::vector<Arrival> collect(bool overTcp, milliseconds quiet, std::size_t stopAfter) {
        return overTcp ? pc.connections(quiet, stopAfter) : pc.datagrams(quiet, stopAfter);
    }
    // Returns -1 for an address that belongs to no device in the fleet.
    int indexOf(const Ipv4& ip) const {
        for (std::size_t i = 0; i < fleet.size(); ++i) {
            if (fleet[i].ip == ip) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(LatencyTest, EveryKindOfReplyWaitsItsLatency) {
    constexpr int kLatencyMs = 150;
    startWithLatency(makeFleet(2, 2, 71, kFirstIp), {kLatencyMs, 0});
    const SimDevice& tx = fleet[0];
    const SimDevice& rx = fleet[2];
    const Bytes image(100, 0x5A);
    struct Case {
        const char* what;
        bool overTcp;
        Ipv4 to;  // TCP: the device; UDP: where the broadcast goes
        int code;
        Bytes payload;
        std::vector<std::string> replies;  // in the order sent; empty: just how many
        std::size_t count;
    };
    // An empty replies list means only the number of arrivals and their timing are checked;
    // discovery must be answered by all four devices.
    const Case cases[] = {
        {"discovery", false, kPcIp, 254, Bytes(10, 0), {}, fleet.size()},
        {"by MAC", false, kPcIp, 82, macOf(rx), {}, 1},
        {"by IP", true, tx.ip, 31, {0x00}, {reply(31, name32(tx.name))}, 1},
        {"firmware chunk", true, rx.ip, kChunkCode, chunkPayload(0, image, 0, 100), {reply(kChunkCode, {0})}, 1},
        {"status poll", true, rx.ip, 39, {0x00}, {reply(39, {2})}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc.restartClock();
        if (c.overTcp) {
            ASSERT_TRUE(sendTcp(c.to, c.code, c.payload));
        } else {
            pc.sendUdp(c.to, options.deviceUdpPort, c.code, c.payload);
        }
        // The window is the latency plus 1000 ms, and collection ends early once count arrivals
        // are in.
        const std::vector<Arrival> got = collect(c.overTcp, milliseconds(kLatencyMs + 1000), c.count);
        ASSERT_THAT(got, SizeIs(c.count));
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_GE(got[i].after.count(), kLatencyMs) << "reply " << i;
            if (i < c.replies.size()) {
                EXPECT_EQ(hex(got[i].bytes), c.replies[i]);
            }
        }
    }
}

// Latency adds to a delayed reply's own delay, and keeps the sends of one
// answer in their order.
TEST_F(LatencyTest, LatencyComesOnTopOfADelayFault) {
    constexpr int kLatencyMs = 100;
    constexpr int kDelayMs = 200;
    // A 100 ms latency with a 50 ms spread, on one transmitter.
    startWithLatency(makeFleet(1, 0, 72, kFirstIp), {kLatencyMs, 50});
    Fault otherFirst;
    otherFirst.kind = FaultKind::OtherCodeFirst;
    otherFirst.delayMs = kDelayMs;
    sim->setFault(0, otherFirst);
    pc.restartClock();
    ASSERT_TRUE(sendTcp(fleet[0].ip, 31, {0x00}));
    const std::vector<Arrival> got = pc.connections(milliseconds(1500), 2);
    ASSERT_THAT(got, SizeIs(2));
    // The first send is the code-34 frame the fault adds, carrying the device's name; the real
    // reply follows it.
    EXPECT_EQ(hex(got[0].bytes), hex(frameBytes(34, name32(fleet[0].name))));
    EXPECT_EQ(hex(got[1].bytes), reply(31, name32(fleet[0].name)));
    EXPECT_GE(got[0].after.count(), kLatencyMs);
    // The second send waits for both the latency and the fault's delay, at least 300 ms.
    EXPECT_GE(got[1].after.count(), kLatencyMs + kDelayMs);
}

class SlowDeviceTest : public LatencyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowDeviceTest, ASlowDeviceDoesNotHoldUpTheOthers) {
    const bool overTcp = GetParam();
    if (!overTcp) KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    constexpr int kFastMs = 50;
    constexpr int kSlowMs = 700;
    // Eight devices, all at 50 ms except device 0, which is then set to 700 ms.
    startWithLatency(makeFleet(2, 6, 73, kFirstIp), {kFastMs, 0});
    sim->setLatency(0, {kSlowMs, 0});
    pc.restartClock();
    // The slow device is asked first: a loop that waited for its answer
    // would answer the others after it.
    for (const SimDevice& d : fleet) {
        if (overTcp) {
            ASSERT_TRUE(sendTcp(d.ip, 31, {0x00}));
        } else {
            broadcast(82, macOf(d));
        }
    }
    const std::vector<Arrival> got = collect(overTcp, milliseconds(kSlowMs + 1000), fleet.size());
    ASSERT_THAT(got, SizeIs(fleet.size()));
    std::set<int> fastOnes;
    // Every arrival except the last must come from a fast device.
    for (std::size_t i = 0; i + 1 < got.size(); ++i) {
        const int device = indexOf(got[i].from);
        EXPECT_NE(device, 0) << "reply " << i << " came from the slow device";
        EXPECT_GE(got[i].after.count(), kFastMs);
        fastOnes.insert(device);
    }
    // Seven distinct fast devices, so none of them answered twice.
    EXPECT_THAT(fastOnes, SizeIs(fleet.size() - 1));
    EXPECT_EQ(indexOf(got.back().from), 0);
    EXPECT_GE(got.back().after.count(), kSlowMs);
}

INSTANTIATE_TEST_SUITE_P(Transports, SlowDeviceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Udp"; });

TEST_F(LatencyTest, AFleetAnswersOneDiscoveryAfterItsLatency) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    constexpr int kLatencyMs = 10;
    // 250 devices with one broadcast between them, and at most 1000 ms of silence.
    startWithLatency(makeFleet(100, 150, 74, kFirstIp), {kLatencyMs, 0});
    pc.restartClock();
    broadcast(254, Bytes(10, 0));
    const std::vector<Arrival> got = pc.datagrams(milliseconds(1000), fleet.size());
    ASSERT_THAT(got, SizeIs(fleet.size()));
    std::set<int> answered;
    for (const Arrival& a : got) {
        EXPECT_GE(a.after.count(), kLatencyMs);
        answered.insert(indexOf(a.from));
    }
    EXPECT_THAT(answered, SizeIs(fleet.size()));
    // No arrival came from an address outside the fleet.
    EXPECT_EQ(answered.count(-1), 0u);
}

// Each answer draws its own spread: without it a paced fleet answers in
// device order.
TEST_F(LatencyTest, JitterIsDrawnForEachAnswer) {
    KWEAVE_SKIP_UNDER_WINE(kweave::test::kWineUdpSender);
    constexpr int kLatencyMs = 20;
    // A 20 ms latency with a 300 ms spread across 40 devices.
    startWithLatency(makeFleet(10, 30, 75, kFirstIp), {kLatencyMs, 300});
    pc.restartClock();
    broadcast(254, Bytes(10, 0));
    const std::vector<Arrival> got = pc.datagrams(milliseconds(1000), fleet.size());
    ASSERT_THAT(got, SizeIs(fleet.size()));
    std::vector<int> order;
    for (const Arrival& a : got) {
        EXPECT_GE(a.after.count(), kLatencyMs);
        order.push_back(indexOf(a.from));
    }
    // Sorted order would mean the replies came in device order, which per-answer spread should
    // break.
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
}

// Many devices with exchanges in flight at once: each keeps its own state
// and answers from its own address.
TEST_F(LatencyTest, ManyDevicesAnswerAtOnceEachFromItsOwnState) {
    startWithLatency(makeFleet(40, 80, 76, kFirstIp), {30, 30});
    const auto nameOf = [](std::size_t i) { return "Unit " + std::to_string(i); };
    // Code 29 gives each device its own name; every device must acknowledge with 0.
    for (std::size_t i = 0; i < fleet.size(); ++i) ASSERT_TRUE(sendTcp(fleet[i].ip, 29, name32(nameOf(i))));
    std::vector<Arrival> acks = pc.connections(milliseconds(1500), fleet.size());
    ASSERT_THAT(acks, SizeIs(fleet.size()));
    for (const Arrival& a : acks) EXPECT_EQ(hex(a.bytes), reply(29, {0x00})) << dotted(a.from);

    for (const SimDevice& d : fleet) ASSERT_TRUE(sendTcp(d.ip, 31, {0x00}));
    const std::vector<Arrival> names = pc.connections(milliseconds(1500), fleet.size());
    ASSERT_THAT(names, SizeIs(fleet.size()));
    std::map<int, std::string> byDevice;
    // Keyed by device index: 120 keys means each device answered exactly once.
    for (const Arrival& a : names) byDevice[indexOf(a.from)] = hex(a.bytes);
    ASSERT_THAT(byDevice, SizeIs(fleet.size()));
    for (std::size_t i = 0; i < fleet.size(); ++i) {
        EXPECT_EQ(byDevice[static_cast<int>(i)], reply(31, name32(nameOf(i)))) << i;
        // The simulator's own record of the device also holds the new name.
        EXPECT_EQ(sim->device(static_cast<int>(i)).name, nameOf(i));
    }
}

// Uploads to many receivers interleaved chunk by chunk, as a PC upgrading
// them in parallel sends them: every device assembles its own image.
TEST_F(LatencyTest, InterleavedUploadsAssembleEachDevicesOwnImage) {
    constexpr int kReceivers = 16;
    constexpr uint32_t kChunk = 8192;
    startWithLatency(makeFleet(0, kReceivers, 77, kFirstIp), {5, 5});
    std::vector<Bytes> images;
    for (int d = 0; d < kReceivers; ++d) {
        // Each image is 8*8192 + 100 + d bytes, so every device gets nine chunks, the last one 100
        // + d bytes long. The d*13 term makes each device's bytes different.
        Bytes image(8 * kChunk + 100 + d);
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + i / 253 + d * 13);
        images.push_back(std::move(image));
    }
    // Bounded by the last image, which is the largest; the check inside skips any device whose
    // image has already been fully sent.
    for (uint32_t offset = 0; offset < images.back().size(); offset += kChunk) {
        int sent = 0;
        for (int d = 0; d < kReceivers; ++d) {
            if (offset >= images[d].size()) continue;
            // For device 0 at offset 65536, the count is 65636 - 65536 = 100.
            const uint32_t count = std::min<uint32_t>(kChunk, static_cast<uint32_t>(images[d].size()) - offset);
            ASSERT_TRUE(sendTcp(fleet[d].ip, kChunkCode, chunkPayload(0, images[d], offset, count)));
            ++sent;
        }
        // Every acknowledgement of one round must be in before the next offset is sent, so each
        // device receives its chunks in order.
        const std::vector<Arrival> acks = pc.connections(milliseconds(1500), static_cast<std::size_t>(sent));
        ASSERT_THAT(acks, SizeIs(static_cast<std::size_t>(sent))) << "chunks at " << offset;
        for (const Arrival& a : acks) EXPECT_EQ(hex(a.bytes), reply(kChunkCode, {0})) << dotted(a.from);
    }
    for (int d = 0; d < kReceivers; ++d) EXPECT_EQ(sim->uploadedImage(d), images[d]) << "receiver " << d;
}

}  // namespace
}  // namespace kweave::sim::test
