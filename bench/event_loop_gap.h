// The longest time the GUI event loop went without running, measured while
// something drives the window. A 1 ms timer notes the interval between its
// ticks; a blocking call on the GUI thread shows as one long interval.
#pragma once

#include <functional>

namespace kweave::bench {

// Runs drive on the GUI thread with the probe's timer running and returns the
// longest gap between two ticks, in milliseconds. drive keeps events flowing
// while it waits (waitWithEvents below); any blocking it does is measured.
double longestEventLoopGapMs(const std::function<void()>& drive);

// Lets events run until done() holds or limitMs passed; false on the limit.
bool waitWithEvents(const std::function<bool()>& done, int limitMs);

}  // namespace kweave::bench
