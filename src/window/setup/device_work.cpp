#include "device_work.h"

namespace kweave::setup {

DeviceWork::~DeviceWork() {
    // The job never waits for the GUI thread, so a plain join cannot deadlock.
    token_.bump();
    stopping_.store(true);
    if (thread_.joinable())
        thread_.join();
}

bool DeviceWork::start(Job job) {
    if (busy_)
        return false;
    joinThread();
    busy_ = true;
    stopping_.store(false);
    done_.store(false);
    const uint64_t generation = token_.bump();
    thread_ = std::thread([this, generation, job = std::move(job)] {
        Apply apply = job([this] { return !stopping_.load(); });
        ui::postToGui(&context_, token_, generation, [this, apply = std::move(apply)] {
            busy_ = false;
            if (apply)
                apply();
        });
        done_.store(true);
    });
    return true;
}

void DeviceWork::stop() {
    token_.bump();
    stopping_.store(true);
    // The worker finishes the exchange in flight; the window keeps repainting.
    while (!done_.load())
        ui::pauseWithEvents(10);
    joinThread();
    busy_ = false;
}

void DeviceWork::joinThread() {
    if (thread_.joinable())
        thread_.join();
}

int runReads(std::span<const std::function<int()>> reads, const std::function<bool()>& keepGoing) {
    int answered = 0;
    for (const auto& read : reads) {
        if (keepGoing && !keepGoing())
            break;
        answered += read() == 0 ? 1 : 0;
    }
    return answered;
}

}  // namespace kweave::setup
