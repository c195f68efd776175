// The faults a soak draws from, what each one must make of an exchange, and
// how long the exchange may take at worst.
#pragma once

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "simulator.h"

namespace kweave::test {

enum class Route { ByIp, ByMac };

struct SoakFault {
    std::string name;
    sim::Fault fault;  // times = 1: the next reply only
    int expectedByIp;
    int expectedByMac;
    // Receive phases the exchange may spend waiting (an ignored frame starts
    // another one).
    int phases;
    // A reply still to come after the exchange gave up: how long after the
    // request it is sent (0: none).
    int lateReplyMs;
};

// One receive phase at worst: two reads of a second each, a reply connection
// accepted at the end of a read given 200 ms more, a 100 ms pause after each.
constexpr std::chrono::milliseconds kPhaseWorstCase{2 * (1000 + 200 + 100)};
// Slack for a loaded machine and the sanitizers' slowdown.
constexpr std::chrono::milliseconds kBoundMargin{1500};

std::chrono::milliseconds worstCase(const SoakFault& fault);

// The kinds of fault, each drawn with its weight. Faults that make the
// exchange wait out its window cost over two seconds each: they are drawn
// rarely so that a long run stays within minutes.
class FaultMix {
public:
    FaultMix();
    int kindCount() const { return static_cast<int>(kinds_.size()); }
    const std::string& name(int kind) const { return kinds_[kind].name; }
    double weight(int kind) const { return kinds_[kind].weight; }
    // The fault of one kind with its random parts (delays) drawn.
    SoakFault make(int kind, std::mt19937& random) const;
    int draw(std::mt19937& random) const;

private:
    struct Kind {
        std::string name;
        double weight;
    };
    std::vector<Kind> kinds_;
};

}  // namespace kweave::test
