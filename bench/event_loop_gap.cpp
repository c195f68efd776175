/*
 * Measures event-loop stalls with a 1 ms precise timer that records the longest interval between
 * ticks, and pumps events until a condition holds or a limit passes.
 */
#include "event_loop_gap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace kweave::bench {

double longestEventLoopGapMs(const std::function<void()>& drive) {
    QElapsedTimer clock;
    clock.start();
    // Starting from the timer's start means a delay before the first tick counts as a gap.
    qint64 lastTickNs = clock.nsecsElapsed();
    qint64 longestNs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestNs = std::max(longestNs, now - lastTickNs);
        lastTickNs = now;
    });
    tick.start();
    drive();
    // The gap still open when drive returns counts too.
    longestNs = std::max(longestNs, clock.nsecsElapsed() - lastTickNs);
    tick.stop();
    // Nanoseconds to milliseconds: 12,500,000 ns gives 12.5.
    return static_cast<double>(longestNs) / 1e6;
}

bool waitWithEvents(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= limitMs) return false;
        // Each pass handles events for at most 5 ms before done() and the limit are checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace kweave::bench
