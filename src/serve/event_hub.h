// Live events for any number of listeners: every event gets the next
// sequence number, and each subscriber has a queue of its own with a fixed
// bound. A listener that does not keep up loses events instead of holding
// up the others or the service; it sees the gap in the sequence numbers and
// can fetch the state again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kweave::serve {

struct Event {
    uint64_t sequence = 0;
    std::string type;  // "device-found", "route-applied", …
    std::string json;  // the event's data: one JSON object
};

class EventHub;

// One listener's queue. Ends when the hub closes or the listener goes.
class Subscription {
public:
    ~Subscription();
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // The events queued since the last call, waiting up to `timeout` for the
    // first; empty on timeout or once closed().
    std::vector<Event> next(std::chrono::milliseconds timeout);
    bool closed() const;
    uint64_t dropped() const;  // events lost because the queue was full

    struct Queue;
    struct HubState;

private:
    friend class EventHub;
    Subscription(std::shared_ptr<HubState> hub, std::shared_ptr<Queue> queue);
    // Shared, so a connection that outlives the service still ends cleanly.
    std::shared_ptr<HubState> hub_;
    std::shared_ptr<Queue> queue_;
};

class EventHub {
public:
    EventHub(size_t queueLimit, size_t maxSubscribers);
    ~EventHub();
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;

    // Queues the event for every subscriber; returns its sequence number.
    uint64_t publish(const std::string& type, const std::string& json);
    // Null when maxSubscribers are listening already or the hub is closed.
    std::unique_ptr<Subscription> subscribe();
    // Ends every subscription (their next() returns at once) and refuses new ones.
    void close();

    uint64_t lastSequence() const;
    size_t subscriberCount() const;

private:
    std::shared_ptr<Subscription::HubState> state_;
};

}  // namespace kweave::serve
