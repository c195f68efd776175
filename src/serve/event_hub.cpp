/*
 * Fans published events out to one bounded queue per subscriber. The hub's state is held by
 * shared_ptr from both the hub and each Subscription, so a Subscription destroyed after the
 * EventHub still reaches valid state. publish and close take the hub mutex and then each queue's
 * mutex in turn; next and closed take only their own queue's mutex, so a reader contends with
 * publishers on one queue lock.
 */
#include "event_hub.h"

#include <algorithm>

namespace kweave::serve {

struct Subscription::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Event> events;
    bool closed = false;
    // Events refused because the queue was full; they still took a sequence number, which is how
    // the listener sees the gap.
    uint64_t dropped = 0;
};

struct Subscription::HubState {
    // With a queueLimit of 0 every event is dropped for every subscriber; with a maxSubscribers of
    // 0 subscribe always returns null.
    size_t queueLimit = 0;
    size_t maxSubscribers = 0;
    std::mutex mutex;
    uint64_t sequence = 0;
    bool closed = false;
    std::vector<std::shared_ptr<Queue>> queues;
};

Subscription::Subscription(std::shared_ptr<HubState> hub, std::shared_ptr<Queue> queue)
    : hub_(std::move(hub)), queue_(std::move(queue)) {}

// Removes its queue by pointer; after close() the list is already empty and the erase does
// nothing.
Subscription::~Subscription() {
    std::lock_guard lock(hub_->mutex);
    std::erase(hub_->queues, queue_);
}

std::vector<Event> Subscription::next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(queue_->mutex);
    // The predicate guards against spurious wakeups; on timeout the queue may still be empty and
    // an empty vector results.
    queue_->wake.wait_for(lock, timeout, [&] { return queue_->closed || !queue_->events.empty(); });
    // Once closed, events still queued are not returned.
    if (queue_->closed) return {};
    // All queued events are moved out at once, so each call drains the queue.
    std::vector<Event> out(std::make_move_iterator(queue_->events.begin()),
                           std::make_move_iterator(queue_->events.end()));
    queue_->events.clear();
    return out;
}

bool Subscription::closed() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->closed;
}

uint64_t Subscription::dropped() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->dropped;
}

EventHub::EventHub(size_t queueLimit, size_t maxSubscribers) : state_(std::make_shared<Subscription::HubState>()) {
    state_->queueLimit = queueLimit;
    state_->maxSubscribers = maxSubscribers;
}

EventHub::~EventHub() { close(); }

uint64_t EventHub::publish(const std::string& type, const std::string& json) {
    // One lock over numbering and queueing: every queue holds the events in
    // sequence order.
    std::lock_guard lock(state_->mutex);
    // The number advances even with no subscribers, so lastSequence counts every event published.
    const uint64_t sequence = ++state_->sequence;
    for (const auto& queue : state_->queues) {
        std::lock_guard queueLock(queue->mutex);
        // A full queue skips this event for this subscriber only; the others still get it.
        if (queue->events.size() >= state_->queueLimit) {
            ++queue->dropped;
            continue;
        }
        queue->events.push_back({sequence, type, json});
        queue->wake.notify_one();
    }
    return sequence;
}

std::unique_ptr<Subscription> EventHub::subscribe() {
    std::lock_guard lock(state_->mutex);
    if (state_->closed || state_->queues.size() >= state_->maxSubscribers) return nullptr;
    auto queue = std::make_shared<Subscription::Queue>();
    state_->queues.push_back(queue);
    return std::unique_ptr<Subscription>(new Subscription(state_, queue));
}

void EventHub::close() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    for (const auto& queue : state_->queues) {
        std::lock_guard queueLock(queue->mutex);
        queue->closed = true;
        queue->wake.notify_all();
    }
    // After close, publish reaches no queue but still numbers its events.
    state_->queues.clear();
}

uint64_t EventHub::lastSequence() const {
    std::lock_guard lock(state_->mutex);
    return state_->sequence;
}

size_t EventHub::subscriberCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->queues.size();
}

}  // namespace kweave::serve
