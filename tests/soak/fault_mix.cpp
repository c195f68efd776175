#include "fault_mix.h"

namespace kweave::test {
namespace {

using sim::Fault;
using sim::FaultKind;

Fault once(FaultKind kind, int delayMs = 0, bool thenGood = false) {
    Fault fault;
    fault.kind = kind;
    fault.delayMs = delayMs;
    fault.thenGoodReply = thenGood;
    fault.times = 1;
    return fault;
}

int uniform(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

}  // namespace

std::chrono::milliseconds worstCase(const SoakFault& fault) { return fault.phases * kPhaseWorstCase + kBoundMargin; }

// Weights in parts per ten thousand.
FaultMix::FaultMix()
    : kinds_{{"none", 8770},
             {"delay within the window", 100},
             {"bad header checksum", 500},
             {"other code first", 500},
             {"silent", 20},
             {"delay beyond the window", 20},
             {"bad payload checksum", 20},
             {"reply from another address", 30},
             {"half a frame then silence", 20},
             {"reply connection reset", 20}} {}

SoakFault FaultMix::make(int kind, std::mt19937& random) const {
    switch (kind) {
        case 0: return {name(kind), once(FaultKind::None), 0, 0, 1, 0};
        // Up to one and a half seconds still falls in the second read.
        case 1: return {name(kind), once(FaultKind::Delay, uniform(random, 1, 1500)), 0, 0, 1, 0};
        case 2: return {name(kind), once(FaultKind::BadHeaderChecksum), -1, -1, 1, 0};
        case 3: return {name(kind), once(FaultKind::OtherCodeFirst, uniform(random, 1, 50)), 0, 0, 2, 0};
        case 4: return {name(kind), once(FaultKind::Silent), -1, -1, 1, 0};
        case 5: {
            const int delay = uniform(random, 2700, 3200);
            return {name(kind), once(FaultKind::Delay, delay), -1, -1, 1, delay};
        }
        // The damaged frame is skipped and nothing follows it.
        case 6: return {name(kind), once(FaultKind::BadPayloadChecksum), -1, -1, 2, 0};
        // By IP only the addressed device may answer; by MAC the sender is not examined.
        case 7: return {name(kind), once(FaultKind::FromOtherAddress), -1, 0, 1, 0};
        case 8: return {name(kind), once(FaultKind::HalfFrameThenSilence, 500), -1, -1, 1, 0};
        // By IP the connection comes and goes without a byte; by MAC nothing comes.
        default: return {name(kind), once(FaultKind::ConnectionReset), -1, -1, 1, 0};
    }
}

int FaultMix::draw(std::mt19937& random) const {
    std::vector<double> weights;
    for (const Kind& kind : kinds_) weights.push_back(kind.weight);
    return std::discrete_distribution<int>(weights.begin(), weights.end())(random);
}

}  // namespace kweave::test
