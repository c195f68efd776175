// Discovery against a simulated LAN: rounds, filters, duplicates, order and
// replies that must be left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "link_context.h"
#include "loopback.h"

namespace {

using kweave::sim::FaultKind;
using kweave::test::copyDeviceTable;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;

// Copies the name field as text: strnlen stops at the first NUL or after 32 bytes, so a name that
// fills all 32 bytes without a terminator still gives a string of at most 32 characters.
std::string nameOf(const DeviceEntry& e) {
    return std::string(reinterpret_cast<const char*>(e.name), strnlen(reinterpret_cast<const char*>(e.name), 32));
}

// A 1000 ms scan with selector 2 (no kind filter) is expected to send exactly two discovery
// requests and to store the three transmitters and four receivers of this fleet once each, not
// once per round.
TEST(Discovery, AOneSecondScanMakesTwoRoundsAndStoresEachDeviceOnce) {
    LoopbackLan lan(kweave::sim::makeFleet(3, 4, 7));
    ASSERT_EQ(IptvScanDevices(2, 1000), 0);
    EXPECT_EQ(lan.sim().requestCount(kDiscoveryRequestCode), 2);
    const auto tx = copyDeviceTable(DeviceKindTx);
    const auto rx = copyDeviceTable(DeviceKindRx);
    ASSERT_EQ(tx.size(), 3u);
    ASSERT_EQ(rx.size(), 4u);
    for (const auto& e : tx) EXPECT_EQ(e.kind, DeviceKindTx);
    for (const auto& e : rx) EXPECT_EQ(e.kind, DeviceKindRx);
    // Every simulated device is there with its own fields.
    for (int i = 0; i < lan.sim().deviceCount(); ++i) {
        const auto device = lan.sim().device(i);
        // Kind 1 is checked against the transmitter table and every other kind against the
        // receiver table.
        const auto& list = device.kind == 1 ? tx : rx;
        const bool found = std::any_of(list.begin(), list.end(), [&](const DeviceEntry& e) {
            // An entry matches on MAC, name, group, IP and only the low byte of deviceId, so a
            // simulated deviceId of 0x1234 matches a stored 0x34.
            return std::memcmp(e.mac, device.mac.data(), 6) == 0 && nameOf(e) == device.name &&
                   e.groupId == device.groupId && std::memcmp(e.ipAddress, device.ip.data(), 4) == 0 &&
                   e.deviceId == (device.deviceId & 0xFF);
        });
        EXPECT_TRUE(found) << device.name;
    }
}

TEST(Discovery, AScanAskedToStopEndsBeforeItsNextRoundAndKeepsWhatItFound) {
    LoopbackLan lan(kweave::sim::makeFleet(2, 2, 3));
    int asked = 0;
    // The predicate returns true on its first call (1 < 2) and false from its second (2 < 2); the
    // 10 s scan is expected to stop after two discovery requests and keep both kinds of entries
    // found so far.
    ASSERT_EQ(kweave::scanDevicesOn(kweave::currentLinkContext(), 2, 10000, [&] { return ++asked < 2; }), 0);
    EXPECT_EQ(lan.sim().requestCount(kDiscoveryRequestCode), 2);
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 2u);
    EXPECT_EQ(copyDeviceTable(DeviceKindRx).size(), 2u);
}

// Each case maps a selector to the filter bytes sent and the table sizes expected: 0 gives filter
// on, kind 0 and only the two receivers; 1 gives filter on, kind 1 and only the three
// transmitters; 2 and the out-of-range -5 both give filter off and all five devices.
TEST(Discovery, TheRequestCarriesTheKindFilter) {
    struct Case {
        int selector;
        uint8_t enabled, kind;
        size_t tx, rx;
    };
    for (const Case c : {Case{0, 1, 0, 0, 2}, Case{1, 1, 1, 3, 0}, Case{2, 0, 0, 3, 2}, Case{-5, 0, 0, 3, 2}}) {
        LoopbackLan lan(kweave::sim::makeFleet(3, 2, 1));
        IptvScanDevices(c.selector, 0);
        const auto requests = lan.sim().requests();
        ASSERT_EQ(requests.size(), 1u) << "a scan of 0 ms is one round";
        // The request payload is ten bytes: the filter-enabled flag, the kind, then eight zero
        // bytes.
        EXPECT_EQ(requests[0].payload, (std::vector<uint8_t>{c.enabled, c.kind, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), c.tx) << "selector " << c.selector;
        EXPECT_EQ(copyDeviceTable(DeviceKindRx).size(), c.rx) << "selector " << c.selector;
    }
}

TEST(Discovery, ResultsAreSortedByNameThenGroupThenAddress) {
    // testDevice takes kind, name, last IP octet and group, so "Bar" has address .3 and group 9.
    LoopbackLan lan({testDevice(1, "Stage", 2, 2), testDevice(1, "Bar", 3, 9), testDevice(1, "Stage", 4, 1),
                     testDevice(1, "Stage", 20, 1), testDevice(1, "Stage", 5, 1)});
    IptvScanDevices(1, 0);
    const auto tx = copyDeviceTable(DeviceKindTx);
    std::vector<std::string> order;
    for (const auto& e : tx)
        order.push_back(nameOf(e) + "/" + std::to_string(e.groupId) + "/" + std::to_string(e.ipAddress[3]));
    // Groups are compared before addresses, and addresses are compared as numbers: .4, .5, .20 and
    // not the text order "20" before "4".
    EXPECT_EQ(order, (std::vector<std::string>{"Bar/9/3", "Stage/1/4", "Stage/1/5", "Stage/1/20", "Stage/2/2"}));
}

// Four replies must be dropped: a kind that is neither 0 nor 1, a reply whose discovery payload is
// only 50 bytes, and two receivers whose frames carry a bad payload or header checksum.
TEST(Discovery, UnusableRepliesAreLeftOut) {
    auto kind2 = testDevice(1, "Odd kind", 3);
    kind2.kind = 2;
    auto shortReply = testDevice(1, "Short", 4);
    shortReply.discoveryPayloadLength = 50;
    LoopbackLan lan(
        {testDevice(1, "Good", 2), kind2, shortReply, testDevice(0, "Damaged", 5), testDevice(0, "Bad header", 6)});
    kweave::sim::Fault damaged;
    damaged.kind = FaultKind::BadPayloadChecksum;
    // Fault indexes are positions in the device list above: 3 is "Damaged" and 4 is "Bad header".
    lan.sim().setFault(3, damaged);
    kweave::sim::Fault badHeader;
    badHeader.kind = FaultKind::BadHeaderChecksum;
    lan.sim().setFault(4, badHeader);
    // Selector 2 filters no kind, so only the reply checks remove the four bad devices.
    IptvScanDevices(2, 0);
    const auto tx = copyDeviceTable(DeviceKindTx);
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(nameOf(tx[0]), "Good");
    EXPECT_TRUE(copyDeviceTable(DeviceKindRx).empty());
}

// The table does not merge answers by MAC: the same device answering under two names gives two
// entries, and "After" sorts before "Before" by name.
TEST(Discovery, ADeviceThatChangesBetweenRoundsIsListedPerAnswer) {
    LoopbackLan lan({testDevice(0, "Before", 2)});
    std::thread rename([&] {
        // Rename once the first answer is in the table.
        while (copyDeviceTable(DeviceKindRx).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        auto device = lan.sim().device(0);
        device.name = "After";
        // The rename lands between the two rounds of the 1000 ms scan, so the second round answers
        // with the new name.
        lan.sim().setDevice(0, device);
    });
    IptvScanDevices(0, 1000);
    rename.join();
    const auto rx = copyDeviceTable(DeviceKindRx);
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(nameOf(rx[0]), "After");
    EXPECT_EQ(nameOf(rx[1]), "Before");
}

TEST(Discovery, AWatcherCopyingDuringTheScanSeesDevicesArrive) {
    LoopbackLan lan(kweave::sim::makeFleet(4, 4, 3));
    std::atomic<bool> done{false};
    // Written only by the watcher thread and read only after join, so it needs no atomic.
    size_t seenDuringScan = 0;
    std::thread watcher([&] {
        while (!done) {
            // Samples both tables every 20 ms; a maximum of all 8 devices means entries were
            // visible to another thread before IptvScanDevices returned.
            seenDuringScan = std::max(seenDuringScan,
                                      copyDeviceTable(DeviceKindTx).size() + copyDeviceTable(DeviceKindRx).size());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    IptvScanDevices(2, 1000);
    done = true;
    watcher.join();
    EXPECT_EQ(seenDuringScan, 8u);
}

TEST(Discovery, FindsABuildingFullOfDevices) {
    // 300 devices answer in one scan, and every one is expected in the tables.
    LoopbackLan lan(kweave::sim::makeFleet(100, 200, 11));
    IptvScanDevices(2, 1000);
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 100u);
    EXPECT_EQ(copyDeviceTable(DeviceKindRx).size(), 200u);
}

}  // namespace
