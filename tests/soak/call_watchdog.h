// Aborts the program with a message when one call runs far past its bound:
// a hung exchange must end a soak run loudly, not stall it until CTest's
// time limit says nothing about which call hung.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kweave::test {

class CallWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    CallWatchdog();
    ~CallWatchdog();  // stops and joins the watching thread
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // The call about to run may take up to limit before the program aborts.
    void begin(const std::string& what, std::chrono::milliseconds limit);
    void end();

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool active_ = false;
    std::string what_;
    Clock::time_point deadline_{};
    std::thread thread_;
};

}  // namespace kweave::test
