// By-IP replies come back as connections to the one listener, each from its
// device's address. The router lets exchanges with different devices wait
// at the same time: whoever accepts a connection hands it to the exchange
// waiting for its source address, or closes it when nobody waits for it.
// Exchanges with the same device take turns, first come first served, so a
// device never has two requests of ours in flight.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "socket.h"

namespace kweave {

struct ReplyRouter {
    struct Waiter {
        uint64_t nextTicket = 0;
        uint64_t serving = 0;
        std::deque<platform::Socket> handed;  // connections accepted for the exchange being served
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::map<uint32_t, Waiter> byAddress;  // key: the address as it sits in memory
    bool accepting = false;                // one thread at a time accepts for everyone
};

// The key that stands for "a reply from any address": no device connects
// from 0.0.0.0.
constexpr uint32_t kAnyPeer = 0;

uint32_t peerKey(const uint8_t address[4]);

// Holds the turn of one address for its lifetime; connections from that
// address are handed to the holder from the moment the turn is taken.
class AddressTurn {
public:
    AddressTurn(ReplyRouter& router, uint32_t key);
    ~AddressTurn();
    AddressTurn(const AddressTurn&) = delete;
    AddressTurn& operator=(const AddressTurn&) = delete;
    uint32_t key() const { return key_; }

private:
    ReplyRouter& router_;
    uint32_t key_;
};

// Called with the turn held, before the request goes out: a connection from
// the turn's address that is already there answers an earlier request (a
// reply that came after its exchange gave up) and is closed; connections for
// other waiters are handed to them.
void dropEarlyReplies(ReplyRouter& router, const AddressTurn& turn, platform::SocketHandle listener);

enum class ConnectionWait { Accepted, TimedOut, Failed };

struct AwaitedConnection {
    ConnectionWait outcome = ConnectionWait::TimedOut;
    platform::Socket connection;
};

// Waits until the deadline for a reply connection for the turn's address
// (the caller holds that turn), accepting on the listener for every waiter
// while no one else does.
AwaitedConnection awaitReplyConnection(ReplyRouter& router, const AddressTurn& turn, platform::SocketHandle listener,
                                       std::chrono::steady_clock::time_point deadline);

}  // namespace kweave
