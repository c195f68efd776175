#include "parallel_devices.h"

#include <algorithm>

namespace kweave::fleet {

ParallelDevices::ParallelDevices(size_t count, int parallel, Work work, StopStarting stopStarting, LinkOf linkOf)
    : count_(count), work_(std::move(work)), stopStarting_(std::move(stopStarting)), linkOf_(std::move(linkOf)) {
    const size_t threads = std::min(count, static_cast<size_t>(std::max(parallel, 1)));
    running_.store(static_cast<int>(threads));
    workers_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { workLoop(); });
}

ParallelDevices::~ParallelDevices() { wait(); }

void ParallelDevices::wait() {
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

bool ParallelDevices::started(size_t index) const {
    const std::lock_guard lock(mutex_);
    return index < next_;
}

// Indexes are handed out under the lock, so devices start in order and the
// stop check cannot let one more slip past it.
std::optional<size_t> ParallelDevices::claim() {
    const std::lock_guard lock(mutex_);
    if (stopped_ || next_ >= count_) return std::nullopt;
    if (stopStarting_ && stopStarting_()) {
        stopped_ = true;  // for good, even if the condition passes
        return std::nullopt;
    }
    return next_++;
}

void ParallelDevices::workLoop() {
    while (const std::optional<size_t> index = claim()) {
        const LinkContextScope use(linkOf_ ? linkOf_(*index) : nullptr);
        work_(*index);
    }
    running_.fetch_sub(1);
}

}  // namespace kweave::fleet
