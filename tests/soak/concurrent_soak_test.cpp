// Eight threads exchange by IP with sixteen simulated devices at once, each
// reply possibly damaged, late, missing or from the wrong place. Every call
// must end within its own worst case (no exchange waits for another
// device's), with the result its fault calls for and its own device's value,
// and the run must leave no descriptor behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "descriptor_count.h"
#include "diagnostics.h"
#include "fault_mix.h"
#include "loopback.h"

namespace {

using kweave::test::envNumber;
using kweave::test::FaultMix;
using kweave::test::LoopbackLan;
using kweave::test::SoakFault;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kThreads = 8;
constexpr int kDevicesPerThread = 2;
constexpr uint16_t kUntouchedGroup = 0xBEEF;
// The first devices' groups; each device's is its own.
constexpr uint16_t kFirstGroup = 300;

std::vector<kweave::sim::SimDevice> fleet() {
    std::vector<kweave::sim::SimDevice> devices;
    for (int i = 0; i < kThreads * kDevicesPerThread; ++i) {
        const auto lastOctet = static_cast<uint8_t>(2 + i);
        devices.push_back(kweave::test::testDevice(i % 2 == 0 ? 1 : 0, "Soak " + std::to_string(i), lastOctet,
                                                   static_cast<uint16_t>(kFirstGroup + i)));
    }
    return devices;
}

// What went wrong, collected from every thread and reported by the test.
class Findings {
public:
    void add(std::string finding) {
        std::lock_guard lock(mutex_);
        findings_.push_back(std::move(finding));
    }
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return findings_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> findings_;
};

class ConcurrentSoak : public testing::Test {
protected:
    ConcurrentSoak() : lan_(fleet()) { kweave::setDiagnosticsOff(); }

    // One group ID read of a device this thread alone talks to, its fault armed.
    void exchangeOnce(int index, const SoakFault& fault) {
        const kweave::sim::SimDevice device = lan_.sim().device(index);
        lan_.sim().setFault(index, fault.fault);
        uint16_t group = kUntouchedGroup;
        const Clock::time_point start = Clock::now();
        const int result = device.kind == 1 ? IptvTxGetGroupIdByIp(device.ip.data(), &group)
                                            : IptvRxGetGroupIdByIp(device.ip.data(), &group);
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        const std::string what = device.name + ", " + fault.name;
        if (took > worstCase(fault)) findings_.add(what + ": took " + std::to_string(took.count()) + " ms");
        if (result != fault.expectedByIp) findings_.add(what + ": result " + std::to_string(result));
        if (group != (result == 0 ? device.groupId : kUntouchedGroup)) {
            findings_.add(what + ": group " + std::to_string(group));
        }
        // A reply still on its way goes out before this device is asked
        // again; the link must drop it rather than take it for the next.
        if (fault.lateReplyMs > 0) std::this_thread::sleep_until(start + milliseconds(fault.lateReplyMs + 300));
    }

    void runThread(int thread, long exchanges, unsigned seed) {
        std::mt19937 random(seed + static_cast<unsigned>(thread));
        std::uniform_int_distribution<int> ownDevice(0, kDevicesPerThread - 1);
        const int firstDevice = thread * kDevicesPerThread;
        // Every kind early in the run, spread over the threads.
        long done = 0;
        for (int kind = thread; kind < mix_.kindCount(); kind += kThreads, ++done) {
            exchangeOnce(firstDevice + ownDevice(random), mix_.make(kind, random));
        }
        for (; done < exchanges; ++done) {
            exchangeOnce(firstDevice + ownDevice(random), mix_.make(mix_.draw(random), random));
        }
    }

    LoopbackLan lan_;
    FaultMix mix_;
    Findings findings_;
};

TEST_F(ConcurrentSoak, EveryExchangeEndsInTimeWithItsOwnDevicesResultAndNothingLeaks) {
    const long perThread = envNumber("KWEAVE_CONCURRENT_SOAK_EXCHANGES", 60);
    const auto seed = static_cast<unsigned>(envNumber("KWEAVE_SOAK_SEED", std::random_device{}()));
    std::printf("concurrent soak: %d threads x %ld exchanges, seed %u (KWEAVE_SOAK_SEED repeats the run)\n", kThreads,
                perThread, seed);
    const int descriptorsBefore = kweave::test::openDescriptors();

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { runThread(t, perThread, seed); });
    for (std::thread& thread : threads) thread.join();

    for (const std::string& finding : findings_.all()) ADD_FAILURE() << finding;
    lan_.sim().clearFaults();
    EXPECT_EQ(kweave::test::settledDescriptors(descriptorsBefore), descriptorsBefore);
}

}  // namespace
