// The fleet commands' per-device work on a few threads at once: at most N
// devices in flight, started in device order, each result kept at its
// device's index so whatever N is, the output is built in device order.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "link_context.h"

namespace kweave::fleet {

class ParallelDevices {
public:
    using Work = std::function<void(size_t index)>;
    using StopStarting = std::function<bool()>;
    // The device link index i is talked to through.
    using LinkOf = std::function<LinkContext*(size_t index)>;

    // Starts work(i) for every i in [0, count) with at most `parallel` in
    // flight, each in the link linkOf(i) names (when given). Once
    // stopStarting (when given) returns true, no further index is started;
    // the ones under way run to their end.
    ParallelDevices(size_t count, int parallel, Work work, StopStarting stopStarting = {}, LinkOf linkOf = {});
    ~ParallelDevices();  // waits
    ParallelDevices(const ParallelDevices&) = delete;
    ParallelDevices& operator=(const ParallelDevices&) = delete;

    // Every worker has returned: nothing more will start or end.
    bool finished() const { return running_.load() == 0; }
    void wait();
    // Whether work(index) was started. Final once finished().
    bool started(size_t index) const;

private:
    std::optional<size_t> claim();
    void workLoop();

    const size_t count_;
    const Work work_;
    const StopStarting stopStarting_;
    const LinkOf linkOf_;
    mutable std::mutex mutex_;
    size_t next_ = 0;       // the next index to start; guarded by mutex_
    bool stopped_ = false;  // guarded by mutex_
    std::atomic<int> running_{0};
    std::vector<std::thread> workers_;
};

// Runs read(i) for every device index, at most `parallel` at a time, and
// returns the results in index order.
template <typename Result, typename Read>
std::vector<Result> readEachDevice(size_t count, int parallel, Read read) {
    std::vector<Result> results(count);
    ParallelDevices(count, parallel, [&](size_t i) { results[i] = read(i); }).wait();
    return results;
}

// The same, each device read in the link linkOf(i) names.
template <typename Result, typename Read>
std::vector<Result> readEachDevice(size_t count, int parallel, const ParallelDevices::LinkOf& linkOf, Read read) {
    std::vector<Result> results(count);
    ParallelDevices(
        count, parallel, [&](size_t i) { results[i] = read(i); }, {}, linkOf)
        .wait();
    return results;
}

}  // namespace kweave::fleet
