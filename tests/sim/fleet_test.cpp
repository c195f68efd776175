// The generated fleets: reproducible from the seed and shaped like a real
// installation (distinct transmitter groups, receivers tuned to them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "simulator.h"

namespace kweave::sim {
namespace {

// Compares the devices with SimDevice's own operator==, over whatever fields it covers.
bool sameDevice(const SimDevice& a, const SimDevice& b) { return a == b; }

// Settings a device of this kind could really have.
void expectPlausibleSettings(const SimDevice& d) {
    const std::set<uint32_t> bauds{2400, 4800, 9600, 19200, 28800, 38400, 57600, 115200};
    EXPECT_TRUE(bauds.count(d.baudRate)) << d.baudRate;
    // The three bitrates must be strictly decreasing.
    EXPECT_GT(d.bitrateKbps[0], d.bitrateKbps[1]);
    EXPECT_GT(d.bitrateKbps[1], d.bitrateKbps[2]);
    EXPECT_LE(d.downscaleFullHd, 2);
    EXPECT_TRUE(d.downscaleHd == 1 || d.downscaleHd == 2) << int{d.downscaleHd};
    EXPECT_LE(d.outputPath, 3);
    EXPECT_LE(d.osdMode, 2);
    EXPECT_GE(d.blockList.size(), 1u);
    EXPECT_TRUE(d.linkUp && d.hdcpOn && d.videoLocked);
    for (const std::string* text : {&d.txFirmwareVersion, &d.encoderFirmwareVersion, &d.rxFirmwareVersion}) {
        EXPECT_FALSE(text->empty());
        EXPECT_LE(text->size(), 32u);
    }
}

TEST(FleetTest, TheSeedAloneDecidesTheFleet) {
    // Seeds 42 and 42 must give equal fleets; seed 43 must give a MAC that differs at every
    // position.
    const std::vector<SimDevice> first = makeFleet(4, 8, 42);
    const std::vector<SimDevice> again = makeFleet(4, 8, 42);
    const std::vector<SimDevice> other = makeFleet(4, 8, 43);
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(again.size(), 12u);
    int differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(sameDevice(first[i], again[i])) << i;
        differing += first[i].mac != other[i].mac;
    }
    EXPECT_EQ(differing, 12);
}

TEST(FleetTest, FleetsLookLikeAnInstallation) {
    struct Case {
        int tx;
        int rx;
        Ipv4 first;
        Ipv4 last;
        Ipv4 netmask;
    };
    const Case cases[] = {
        {4, 8, {127, 0, 0, 2}, {127, 0, 0, 13}, {255, 0, 0, 0}},
        {99, 30, {127, 0, 0, 200}, {127, 0, 1, 72}, {255, 0, 0, 0}},
        {0, 3, {127, 0, 0, 2}, {127, 0, 0, 4}, {255, 0, 0, 0}},
        {3, 2, {192, 168, 5, 253}, {192, 168, 6, 1}, {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tx) + " Tx, " + std::to_string(c.rx) + " Rx");
        const std::vector<SimDevice> fleet = makeFleet(c.tx, c.rx, 7, c.first);
        ASSERT_EQ(fleet.size(), static_cast<std::size_t>(c.tx + c.rx));
        std::set<uint16_t> txGroups;
        std::set<Mac> macs;
        for (std::size_t i = 0; i < fleet.size(); ++i) {
            const SimDevice& d = fleet[i];
            const bool tx = static_cast<int>(i) < c.tx;
            // Transmitters are numbered from 1, and receivers are numbered from 1 again after
            // them.
            const int number = tx ? static_cast<int>(i) + 1 : static_cast<int>(i) - c.tx + 1;
            char prefix[16];
            // For example "Tx-01 " for the first transmitter or "Rx-03 " for the third receiver,
            // trailing space included.
            std::snprintf(prefix, sizeof prefix, "%s-%02d ", tx ? "Tx" : "Rx", number);
            EXPECT_EQ(d.kind, tx ? 1 : 0);
            // rfind with position 0 returns 0 only when the name starts with the prefix.
            EXPECT_EQ(d.name.rfind(prefix, 0), 0u) << d.name;
            EXPECT_LE(d.name.size(), 32u);
            EXPECT_EQ(d.deviceId, number);
            EXPECT_EQ(d.mac[0], 0x02);
            EXPECT_TRUE(macs.insert(d.mac).second) << "MAC repeated";
            EXPECT_EQ(d.netmask, c.netmask);
            expectPlausibleSettings(d);
            EXPECT_GE(d.groupId, 1);
            EXPECT_LE(d.groupId, 99);
            if (tx) {
                EXPECT_TRUE(txGroups.insert(d.groupId).second) << "Tx group repeated";
            } else if (c.tx > 0) {
                EXPECT_TRUE(txGroups.count(d.groupId)) << "Rx group " << d.groupId << " has no transmitter";
            }
        }
        EXPECT_EQ(fleet.front().ip, c.first);
        EXPECT_EQ(fleet.back().ip, c.last);
    }
}

}  // namespace
}  // namespace kweave::sim
