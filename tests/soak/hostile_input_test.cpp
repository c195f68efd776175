// The PC's reply ports under attack from another process on the same host:
// garbage datagrams, frames that only look like replies, and TCP connections
// that send junk, stay silent or close at once. Scans and exchanges must
// neither crash nor hang, must never take junk for a device or a value nor
// one device's answer for another's, and must keep working.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "call_watchdog.h"
#include "child_process.h"
#include "devicelink.h"
#include "diagnostics.h"
#include "loopback.h"

namespace {

using kweave::test::CallWatchdog;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using std::chrono::milliseconds;

constexpr uint16_t kUntouchedGroup = 0xBEEF;
// Far beyond anything an exchange or a one-second scan may take: only a hang
// trips it.
constexpr milliseconds kHangLimit{30000};
constexpr int kRounds = 8;

std::string nameOf(const DeviceEntry& e) {
    return std::string(reinterpret_cast<const char*>(e.name), strnlen(reinterpret_cast<const char*>(e.name), 32));
}

class HostileInput : public testing::Test {
protected:
    HostileInput()
        : lan_({testDevice(1, "Hall Tx", 2, 11), testDevice(1, "Stage Tx", 3, 12), testDevice(0, "Wall Rx", 4, 21),
                testDevice(0, "Desk Rx", 5, 22)}) {
        kweave::setDiagnosticsOff();
    }
    ~HostileInput() override { stopFlooder(); }

    // The flooder runs in a process of its own for `ms` (or until stopped).
    void startFlooder(int ms, unsigned seed) {
        const std::string udp = std::to_string(lan_.settings().pcUdpPort);
        const std::string tcp = std::to_string(lan_.settings().pcTcpPort);
        const std::string duration = std::to_string(ms);
        const std::string seedText = std::to_string(seed);
        flooder_ = std::make_unique<kweave::test::ChildProcess>(KWEAVE_FLOODER,
                                                                std::vector<std::string>{udp, tcp, duration, seedText});
        ASSERT_TRUE(flooder_->running());
        std::this_thread::sleep_for(milliseconds(200));  // let the flood get going
    }
    void stopFlooder() {
        if (flooder_) flooder_->end();
    }

    struct Tally {
        int ok = 0;
        int failed = 0;
        int stale = 0;  // succeeded with another device's value
    };

    bool someDeviceHasGroup(uint16_t group) {
        for (int i = 0; i < lan_.sim().deviceCount(); ++i)
            if (lan_.sim().device(i).groupId == group) return true;
        return false;
    }

    // One group ID read. A failure must leave the output alone; a success
    // must carry a value some device sent, never junk; the caller decides
    // whether another device's value is tolerable.
    void readGroup(const kweave::sim::SimDevice& device, bool byIp, Tally& tally) {
        readGroup(device, byIp, tally, watchdog_);
    }
    void readGroup(const kweave::sim::SimDevice& device, bool byIp, Tally& tally, CallWatchdog& watchdog) {
        uint16_t group = kUntouchedGroup;
        const std::string what = device.name + (byIp ? " by IP" : " by MAC");
        watchdog.begin(what, kHangLimit);
        const uint8_t* dest = lan_.settings().broadcast.data();
        int result;
        if (device.kind == 1) {
            result = byIp ? IptvTxGetGroupIdByIp(device.ip.data(), &group)
                          : IptvTxGetGroupId(dest, &group, device.mac.data());
        } else {
            result = byIp ? IptvRxGetGroupIdByIp(device.ip.data(), &group)
                          : IptvRxGetGroupId(dest, &group, device.mac.data());
        }
        watchdog.end();
        ASSERT_TRUE(result == 0 || result == -1) << what << ": " << result;
        if (result != 0) {
            EXPECT_EQ(group, kUntouchedGroup) << what;
            ++tally.failed;
            return;
        }
        EXPECT_TRUE(someDeviceHasGroup(group)) << what << ": junk taken for a reply, group " << group;
        ++(group == device.groupId ? tally.ok : tally.stale);
    }

    Tally readAllGroups(bool byIp) {
        Tally tally;
        for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
            for (int i = 0; i < lan_.sim().deviceCount(); ++i) readGroup(lan_.sim().device(i), byIp, tally);
        }
        report(byIp ? "by IP" : "by MAC", tally);
        return tally;
    }

    // Every device read by IP from a thread of its own, all at once.
    Tally readAllGroupsAtOnce() {
        std::vector<Tally> tallies(static_cast<std::size_t>(lan_.sim().deviceCount()));
        std::vector<std::thread> threads;
        for (int i = 0; i < lan_.sim().deviceCount(); ++i) {
            threads.emplace_back([this, i, &tallies] {
                CallWatchdog watchdog;
                const kweave::sim::SimDevice device = lan_.sim().device(i);
                for (int round = 0; round < kRounds; ++round) readGroup(device, true, tallies[i], watchdog);
            });
        }
        for (std::thread& thread : threads) thread.join();
        Tally total;
        for (const Tally& t : tallies) {
            total.ok += t.ok;
            total.failed += t.failed;
            total.stale += t.stale;
        }
        report("by IP, all devices at once,", total);
        return total;
    }

    static void report(const char* how, const Tally& tally) {
        std::printf("%s under the flood: %d succeeded, %d failed, %d with another device's value\n", how, tally.ok,
                    tally.failed, tally.stale);
    }

    LoopbackLan lan_;
    CallWatchdog watchdog_;
    std::unique_ptr<kweave::test::ChildProcess> flooder_;
};

TEST_F(HostileInput, AScanStoresOnlyTheRealDevicesWithTheirOwnFields) {
    startFlooder(20000, 1);
    for (unsigned scan = 0; scan < 3; ++scan) {
        watchdog_.begin("scan", kHangLimit);
        ASSERT_EQ(IptvScanDevices(2, 1000), 0);
        watchdog_.end();
        for (int kind : {DeviceKindTx, DeviceKindRx}) {
            const std::vector<DeviceEntry> table = kweave::test::copyDeviceTable(kind);
            ASSERT_EQ(table.size(), 2u) << "kind " << kind << ", scan " << scan;
            for (const DeviceEntry& e : table) {
                bool real = false;
                for (int i = 0; i < lan_.sim().deviceCount(); ++i) {
                    const auto d = lan_.sim().device(i);
                    real = real || (std::memcmp(e.mac, d.mac.data(), 6) == 0 && nameOf(e) == d.name &&
                                    std::memcmp(e.ipAddress, d.ip.data(), 4) == 0 && e.groupId == d.groupId &&
                                    e.kind == d.kind);
                }
                EXPECT_TRUE(real) << "a stored entry named \"" << nameOf(e) << "\" is no simulated device";
            }
        }
    }
}

// A reply connection from anyone but the addressed device is dropped unread,
// so a success always carries the addressed device's value. Junk connections
// pile up in the listener's queue between exchanges; the queue has room for
// them and the device's own connection, so none of its replies is lost.
TEST_F(HostileInput, ByIpExchangesSucceedWithTheirOwnDevicesValues) {
    startFlooder(60000, 2);
    const Tally tally = readAllGroups(true);
    EXPECT_EQ(tally.stale, 0);
    EXPECT_EQ(tally.failed, 0);
}

// The same with every device asked at once: whichever exchange accepts a
// connection hands it to the one waiting for its address or drops it.
TEST_F(HostileInput, ByIpExchangesSideBySideLoseNothingAndTakeNoOtherDevicesValue) {
    startFlooder(60000, 5);
    const Tally tally = readAllGroupsAtOnce();
    EXPECT_EQ(tally.stale, 0);
    EXPECT_EQ(tally.failed, 0);
}

// By MAC every datagram on the reply port may be the reply, and an exchange
// gives up on a damaged header: junk that arrives between the request and
// the device's answer costs that exchange, and the answer then comes late.
// Neither that late answer nor junk queued before a request may be taken for
// the reply to the next request, which asks another device for the same code.
TEST_F(HostileInput, ByMacExchangesTakeNeitherJunkNorAnotherDevicesValue) {
    startFlooder(60000, 3);
    const Tally tally = readAllGroups(false);
    EXPECT_EQ(tally.stale, 0);
    EXPECT_GT(tally.ok, 0);
}

// Whatever the flood left behind in the sockets and the parsers, the link
// works normally once it stops.
TEST_F(HostileInput, TheLinkWorksNormallyOnceTheFloodStops) {
    startFlooder(60000, 4);
    readAllGroups(false);
    readAllGroups(true);
    stopFlooder();
    Tally after;
    for (int i = 0; i < lan_.sim().deviceCount(); ++i) {
        readGroup(lan_.sim().device(i), false, after);
        readGroup(lan_.sim().device(i), true, after);
    }
    EXPECT_EQ(after.failed, 0);
    EXPECT_EQ(after.stale, 0);
}

}  // namespace
