// Wakes a thread that waits in waitSockets from another thread: the signal's
// handle goes among the entries and turns readable once signal() was called.
#pragma once

#include "socket.h"

namespace kweave::platform {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // False when the system could not make one.
    bool valid() const { return handle_ != kNoSocket; }
    // What to wait on for kPollReadable.
    SocketHandle waitHandle() const { return handle_; }
    // Any number of signals before the next drain wake the waiter once.
    void signal() const;
    // Takes the pending signals, so the handle is not readable until the next.
    void drain() const;

private:
    SocketHandle handle_ = kNoSocket;
};

}  // namespace kweave::platform
