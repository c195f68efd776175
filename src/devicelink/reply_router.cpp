#include "reply_router.h"

#include <cstring>

#include "socket_poll.h"

namespace kweave {
namespace {

using Clock = std::chrono::steady_clock;

// Connections taken off the listener in one pass before they are handed
// out; a flood of connections then cannot keep the waiters from running.
constexpr int kAcceptBatch = 64;

// Stands for no address: the queue is emptied whatever comes.
constexpr uint32_t kNoKey = 0xFFFFFFFF;

struct Accepted {
    platform::Socket connection;
    uint32_t key = 0;
};

// Accepts what is queued on the (non-blocking) listener, stopping early at
// a connection for the key the accepting thread waits for: it need not pay
// for asking an empty queue again. Returns how many were taken, or -1 when
// the listener failed before any was.
int acceptQueued(platform::SocketHandle listener, Accepted* out, uint32_t ownKey) {
    int count = 0;
    while (count < kAcceptBatch) {
        platform::AcceptedConnection accepted = platform::acceptConnection(listener, platform::Blocking::Yes);
        if (!accepted.error.failed()) {
            out[count] = {std::move(accepted.socket), peerKey(accepted.peer.data())};
            if (out[count++].key == ownKey) break;
            continue;
        }
        if (accepted.error.kind == platform::NetErrorKind::ConnectionAborted) continue;
        if (accepted.error.kind == platform::NetErrorKind::WouldBlock) break;
        return count > 0 ? count : -1;
    }
    return count;
}

// A connection goes to the exchange waiting for its address, else to one
// that takes a reply from anyone, else nowhere: it is closed unread.
void route(ReplyRouter& router, Accepted& connection) {
    auto waiter = router.byAddress.find(connection.key);
    if (waiter == router.byAddress.end()) waiter = router.byAddress.find(kAnyPeer);
    if (waiter == router.byAddress.end()) {
        connection.connection.close();
        return;
    }
    waiter->second.handed.push_back(std::move(connection.connection));
}

}  // namespace

uint32_t peerKey(const uint8_t address[4]) {
    uint32_t key = 0;
    std::memcpy(&key, address, 4);
    return key;
}

AddressTurn::AddressTurn(ReplyRouter& router, uint32_t key) : router_(router), key_(key) {
    std::unique_lock lock(router_.mutex);
    ReplyRouter::Waiter& waiter = router_.byAddress[key_];
    const uint64_t ticket = waiter.nextTicket++;
    router_.changed.wait(lock, [&] { return waiter.serving == ticket; });
}

AddressTurn::~AddressTurn() {
    std::lock_guard lock(router_.mutex);
    const auto found = router_.byAddress.find(key_);
    ReplyRouter::Waiter& waiter = found->second;
    // A connection that came for this turn but was not read answers a request
    // that is over: the next turn must not take it for its own reply.
    waiter.handed.clear();
    if (++waiter.serving == waiter.nextTicket) router_.byAddress.erase(found);
    router_.changed.notify_all();
}

void dropEarlyReplies(ReplyRouter& router, const AddressTurn& turn, platform::SocketHandle listener) {
    std::unique_lock lock(router.mutex);
    // While another thread accepts, what is queued reaches its waiter
    // through that thread.
    if (!router.accepting) {
        router.accepting = true;
        lock.unlock();
        Accepted accepted[kAcceptBatch];
        const int count = acceptQueued(listener, accepted, kNoKey);
        lock.lock();
        router.accepting = false;
        for (int i = 0; i < count; ++i) route(router, accepted[i]);
        router.changed.notify_all();
    }
    ReplyRouter::Waiter& me = router.byAddress.at(turn.key());
    me.handed.clear();
}

AwaitedConnection awaitReplyConnection(ReplyRouter& router, const AddressTurn& turn, platform::SocketHandle listener,
                                       Clock::time_point deadline) {
    std::unique_lock lock(router.mutex);
    ReplyRouter::Waiter& me = router.byAddress.at(turn.key());
    for (;;) {
        if (!me.handed.empty()) {
            platform::Socket connection = std::move(me.handed.front());
            me.handed.pop_front();
            return {ConnectionWait::Accepted, std::move(connection)};
        }
        if (Clock::now() >= deadline) return {ConnectionWait::TimedOut, {}};
        if (router.accepting) {
            router.changed.wait_until(lock, deadline);
            continue;
        }
        router.accepting = true;
        lock.unlock();
        Accepted accepted[kAcceptBatch];
        int count = 0;
        int ready = platform::waitReadable(listener, deadline);
        if (ready > 0) {
            count = acceptQueued(listener, accepted, turn.key());
            if (count < 0) ready = -1;
        }
        lock.lock();
        router.accepting = false;
        for (int i = 0; i < count; ++i) route(router, accepted[i]);
        router.changed.notify_all();
        if (ready < 0 && me.handed.empty()) return {ConnectionWait::Failed, {}};
    }
}

}  // namespace kweave
