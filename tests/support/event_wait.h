// Waiting on real widgets: the GUI thread keeps delivering events (among
// them what workers post) while a test waits for a condition.
#pragma once

#include <functional>

namespace kweave::test {

// True as soon as done() holds; false when limitMs passed first.
bool waitUntil(const std::function<bool()>& done, int limitMs = 30000);

}  // namespace kweave::test
