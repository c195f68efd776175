/*
 * Hands out the faults of one simulated device and counts them down. takeReplyFault prefers a
 * request code's own fault over the all-replies one, takeChunkFault matches upload chunks by
 * offset, and setChunkFault keeps one fault per offset.
 */
#include "device_faults.h"

#include <algorithm>

#include "fault_plan.h"

namespace kweave::sim {

Fault DeviceFaults::takeReplyFault(int code) {
    const auto it = byCode.find(code);
    // A code with no fault of its own draws on the all-replies fault.
    if (it == byCode.end()) return takeFault(allReplies);
    const Fault applied = takeFault(it->second);
    // Once taking leaves a per-code fault of kind None, its entry is erased, and later replies to
    // that code fall back to allReplies.
    if (it->second.kind == FaultKind::None) byCode.erase(it);
    return applied;
}

std::optional<Simulator::ChunkFault> DeviceFaults::takeChunkFault(uint32_t offset) {
    const auto it = std::find_if(chunks.begin(), chunks.end(),
                                 [offset](const Simulator::ChunkFault& f) { return f.atOffset == offset; });
    if (it == chunks.end()) return std::nullopt;
    const Simulator::ChunkFault applied = *it;
    // Vanish faults and negative counts are never used up. A counted fault at 0 is erased unused;
    // one at 2 applies twice and is erased on the second take.
    const bool counted = applied.kind != Simulator::ChunkFaultKind::Vanish && applied.times >= 0;
    if (counted && applied.times == 0) {
        chunks.erase(it);
        return std::nullopt;
    }
    if (counted && --it->times == 0) chunks.erase(it);
    return applied;
}

// One fault per offset: a new one for the same chunk replaces the old.
void DeviceFaults::setChunkFault(const Simulator::ChunkFault& fault) {
    std::erase_if(chunks, [&](const Simulator::ChunkFault& f) { return f.atOffset == fault.atOffset; });
    chunks.push_back(fault);
}

}  // namespace kweave::sim
