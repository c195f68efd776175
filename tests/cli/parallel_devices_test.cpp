// The fleet commands' worker pool: at most N devices in flight, each index
// run once, started in order, results at their index, and no start after
// the stop condition holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "parallel_devices.h"

namespace kweave::fleet {
namespace {

struct PoolCase {
    size_t count;
    int parallel;
};

TEST(ParallelDevicesTest, RunsEveryIndexOnceWithNeverMoreThanNInFlight) {
    const PoolCase cases[] = {{0, 4}, {1, 8}, {5, 1}, {7, 3}, {40, 8}, {3, 64}};
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " devices, " << c.parallel << " at once");
        std::vector<std::atomic<int>> runs(c.count);
        std::atomic<int> inFlight{0};
        std::atomic<int> mostInFlight{0};
        std::mutex orderMutex;
        std::vector<size_t> startOrder;
        ParallelDevices pool(c.count, c.parallel, [&](size_t i) {
            const int now = ++inFlight;
            int most = mostInFlight.load();
            while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
            }
            {
                const std::lock_guard lock(orderMutex);
                startOrder.push_back(i);
            }
            // Long enough for the other workers to pile up if the bound leaked.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++runs[i];
            --inFlight;
        });
        pool.wait();
        EXPECT_TRUE(pool.finished());
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "index " << i;
            EXPECT_TRUE(pool.started(i));
        }
        EXPECT_LE(mostInFlight.load(), c.parallel);
        // Workers claim indexes in order, but which of them reaches the
        // record first is a race; one at a time, the order is exact.
        if (c.parallel == 1) {
            EXPECT_TRUE(std::is_sorted(startOrder.begin(), startOrder.end()));
        }
    }
}

TEST(ParallelDevicesTest, ResultsStayAtTheirIndexWhateverOrderTheyEndIn) {
    // Early indexes take longest, so they end last.
    const std::vector<int> results = readEachDevice<int>(12, 6, [](size_t i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(12 - static_cast<int>(i)));
        return static_cast<int>(i * i);
    });
    ASSERT_EQ(results.size(), 12u);
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], static_cast<int>(i * i));
}

TEST(ParallelDevicesTest, OnceStoppedNoFurtherIndexStartsAndTheRunningOnesEnd) {
    for (const int parallel : {1, 3}) {
        SCOPED_TRACE(parallel);
        std::atomic<bool> stop{false};
        std::atomic<int> ended{0};
        std::vector<std::atomic<int>> runs(20);
        ParallelDevices pool(
            runs.size(), parallel,
            [&](size_t i) {
                ++runs[i];
                // The last device of the first batch raises the stop while
                // the others of its batch are still under way.
                if (i == static_cast<size_t>(parallel) - 1) stop = true;
                else std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++ended;
            },
            [&] { return stop.load(); });
        pool.wait();
        int started = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].load(), pool.started(i) ? 1 : 0) << "index " << i;
            started += runs[i].load();
        }
        // Started ones form a prefix, every one of them ended, and the stop
        // held back all the rest once the first batch had begun.
        EXPECT_EQ(ended.load(), started);
        EXPECT_GE(started, parallel);
        EXPECT_LT(started, static_cast<int>(runs.size()));
        for (size_t i = 1; i < runs.size(); ++i) EXPECT_LE(runs[i].load(), runs[i - 1].load());
    }
}

}  // namespace
}  // namespace kweave::fleet
