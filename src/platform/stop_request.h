// Requests to stop from outside: Ctrl-C and termination (SIGINT and SIGTERM
// on POSIX; the console's Ctrl-C, Ctrl-Break and close events on Windows).
#pragma once

#include <chrono>
#include <memory>

namespace kweave::platform {

// While one lives, the first stop request only raises its flag, which the
// program polls; a second ends the process as usual. One at a time.
class StopFlag {
public:
    StopFlag();
    ~StopFlag();  // the previous handling comes back
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;

    bool raised() const;

private:
    struct Previous;
    std::unique_ptr<Previous> previous_;
};

// Takes stop requests away from every thread the program starts while it
// lives, so none is cut off, and hands them to whoever waits. One at a time.
class StopWait {
public:
    StopWait();
    ~StopWait();  // the previous handling comes back
    StopWait(const StopWait&) = delete;
    StopWait& operator=(const StopWait&) = delete;

    // Returns once a stop request arrived.
    void wait();
    // True once a stop request arrived, false after timeout without one.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    struct Previous;
    std::unique_ptr<Previous> previous_;
};

// A stop request to this process only, as Ctrl-C delivers one: for tests of
// what a program does when it is interrupted.
void deliverStopRequest();

}  // namespace kweave::platform
