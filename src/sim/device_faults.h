// Every fault one device has been given: one for all its replies, one per
// request code, and faults on particular upload chunks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "simulator.h"

namespace kweave::sim {

struct DeviceFaults {
    Fault allReplies;
    std::map<int, Fault> byCode;  // takes precedence over allReplies for its code
    std::vector<Simulator::ChunkFault> chunks;
    bool vanished = false;  // answers nothing until cleared

    // The fault for one reply to `code`, counted against whichever fault
    // applies; a fault whose count runs out clears itself.
    Fault takeReplyFault(int code);
    // The chunk fault for a chunk with this offset field, counted; none when
    // no chunk fault names that offset.
    std::optional<Simulator::ChunkFault> takeChunkFault(uint32_t offset);
    void setChunkFault(const Simulator::ChunkFault& fault);
};

}  // namespace kweave::sim
