/*
 * Polls done() between rounds of at most 20 ms of event processing and a 5 ms sleep; done() is
 * checked before the deadline, so a late success still counts.
 */
#include "event_wait.h"

#include <QApplication>

#include <chrono>
#include <thread>

namespace kweave::test {

bool waitUntil(const std::function<bool()>& done, int limitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace kweave::test
