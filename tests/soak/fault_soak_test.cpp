// Thousands of exchanges against one simulated transmitter whose every reply
// may be damaged, late, missing or from the wrong place. Each call must
// return within its worst case with the result its fault calls for, leave
// its output alone when it fails, and leave no descriptor behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "call_watchdog.h"
#include "descriptor_count.h"
#include "diagnostics.h"
#include "fault_mix.h"
#include "loopback.h"

namespace {

using kweave::test::CallWatchdog;
using kweave::test::envNumber;
using kweave::test::FaultMix;
using kweave::test::kPhaseWorstCase;
using kweave::test::LoopbackLan;
using kweave::test::openDescriptors;
using kweave::test::Route;
using kweave::test::settledDescriptors;
using kweave::test::SoakFault;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uint16_t kUntouchedGroup = 0xBEEF;

struct KindStats {
    int runs = 0;
    milliseconds longest{0};
};

class FaultSoak : public testing::Test {
protected:
    FaultSoak() : lan_({kweave::test::testDevice(1, "Soak Tx", 2, 77)}) { kweave::setDiagnosticsOff(); }

    // One group ID read with the fault armed; checks result and output.
    void exchangeOnce(int kind, Route route) {
        const SoakFault fault = mix_.make(kind, random_);
        const kweave::sim::SimDevice device = lan_.sim().device(0);
        lan_.sim().setFault(0, fault.fault);
        const int expected = route == Route::ByIp ? fault.expectedByIp : fault.expectedByMac;
        const std::string what = fault.name + (route == Route::ByIp ? " by IP" : " by MAC");

        uint16_t group = kUntouchedGroup;
        const Clock::time_point start = Clock::now();
        const milliseconds bound = worstCase(fault) +
                                   (route == Route::ByMac ? leftOfAbandonedWindow(start) : milliseconds{0});
        watchdog_.begin(what, 3 * bound);
        const int result = route == Route::ByIp
                               ? IptvTxGetGroupIdByIp(device.ip.data(), &group)
                               : IptvTxGetGroupId(lan_.settings().broadcast.data(), &group, device.mac.data());
        watchdog_.end();
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);

        KindStats& stats = stats_[what];
        ++stats.runs;
        stats.longest = std::max(stats.longest, took);
        EXPECT_LE(took, bound) << what;
        EXPECT_EQ(result, expected) << what;
        EXPECT_EQ(group, result == 0 ? device.groupId : kUntouchedGroup) << what;
        if (route == Route::ByMac && result != 0 && took < kPhaseWorstCase)
            abandonedWindowEnd_ = start + kPhaseWorstCase;
        lan_.sim().clearFaults();
        if (fault.lateReplyMs > 0) drainLateReply(start + milliseconds(fault.lateReplyMs), route);
    }

    // A by-MAC exchange that a damaged frame ended early leaves its device's
    // answer on the way, and the next by-MAC exchange first waits out what
    // is left of that window so as not to take the answer for its own reply.
    milliseconds leftOfAbandonedWindow(Clock::time_point now) const {
        return std::max(milliseconds{0}, std::chrono::duration_cast<milliseconds>(abandonedWindowEnd_ - now));
    }

    // A reply that comes after its exchange gave up is still on its way: take
    // it off the line so that the next exchange starts clean.
    void drainLateReply(Clock::time_point sentAt, Route route) {
        std::this_thread::sleep_until(sentAt + milliseconds(200));
        CommandReply late;
        ReceiveReply(&late, route == Route::ByIp ? SocketTcp : SocketUdp);
        ReleaseReplyPayload(&late);
    }

    void report(long exchanges, unsigned seed) const {
        std::printf("soak: %ld exchanges, seed %u\n", exchanges, seed);
        for (const auto& [what, stats] : stats_) {
            std::printf("  %-36s %6d  longest %5lld ms\n", what.c_str(), stats.runs,
                        static_cast<long long>(stats.longest.count()));
        }
    }

    LoopbackLan lan_;
    FaultMix mix_;
    std::mt19937 random_;
    CallWatchdog watchdog_;
    std::map<std::string, KindStats> stats_;
    Clock::time_point abandonedWindowEnd_{};
};

TEST_F(FaultSoak, EveryExchangeEndsInTimeWithItsResultAndNothingLeaks) {
    const long exchanges = envNumber("KWEAVE_SOAK_EXCHANGES", 300);
    const auto seed = static_cast<unsigned>(envNumber("KWEAVE_SOAK_SEED", std::random_device{}()));
    random_.seed(seed);
    std::printf("soak: seed %u (KWEAVE_SOAK_SEED repeats the run)\n", seed);
    const int descriptorsBefore = openDescriptors();

    // Every kind over both routes first, so that even a short run meets each.
    long done = 0;
    for (int kind = 0; kind < mix_.kindCount(); ++kind) {
        for (Route route : {Route::ByIp, Route::ByMac}) {
            exchangeOnce(kind, route);
            ++done;
        }
    }
    std::bernoulli_distribution byIp(0.7);
    for (; done < exchanges && !HasFailure(); ++done) {
        exchangeOnce(mix_.draw(random_), byIp(random_) ? Route::ByIp : Route::ByMac);
    }

    report(done, seed);
    EXPECT_EQ(settledDescriptors(descriptorsBefore), descriptorsBefore);
}

}  // namespace
