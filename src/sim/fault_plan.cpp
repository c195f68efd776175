/*
 * Plans what goes on the wire for one reply under a fault, and counts fault uses. planSends
 * encodes the good frame once and derives every damaged, delayed, redirected or split variant from
 * it. takeFault returns the fault for one reply and wears down a positive count, resetting the
 * stored fault once it reaches zero.
 */
#include "fault_plan.h"

#include <algorithm>

#include "frame_codec.h"

namespace kweave::sim {
namespace {

std::vector<uint8_t> concat(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Damaged copies of the good frame: one byte off, the rest intact.
std::vector<uint8_t> bumped(std::vector<uint8_t> frame, std::size_t index) {
    // An index past the end leaves the frame as it is. A byte of 0xFF wraps to 0x00, which still
    // changes it.
    if (index < frame.size()) ++frame[index];
    return frame;
}

}  // namespace

std::vector<PlannedSend> planSends(int replyCode, const std::vector<uint8_t>& payload, const Fault& fault) {
    const std::vector<uint8_t> good = encodeFrame(replyCode, payload);
    // A payload that cannot be framed (over 65534 bytes) yields no sends, whatever the fault.
    if (good.empty()) return {};
    // A negative delay counts as 0.
    const int delay = std::max(fault.delayMs, 0);
    const PlannedSend goodLater{good, std::nullopt, delay, 0};
    std::vector<PlannedSend> sends;
    switch (fault.kind) {
        case FaultKind::None: return {{good, std::nullopt, 0, 0}};
        case FaultKind::Silent: return {};
        case FaultKind::Delay: return {goodLater};
        // Byte 5 is the last byte before the payload, which starts at frame offset 6.
        case FaultKind::BadHeaderChecksum: sends.push_back({bumped(good, 5), std::nullopt, 0, 0}); break;
        case FaultKind::BadPayloadChecksum: sends.push_back({bumped(good, good.size() - 1), std::nullopt, 0, 0}); break;
        case FaultKind::FromOtherAddress: sends.push_back({good, fault.otherAddress, 0, 0}); break;
        // The frame with the wrong code goes out at once, and the good one follows after the
        // delay.
        case FaultKind::OtherCodeFirst: return {{encodeFrame(replyCode + 2, payload), std::nullopt, 0, 0}, goodLater};
        case FaultKind::TwoFramesInOneDatagram:
            return {{concat(encodeFrame(replyCode + 2, payload), good), std::nullopt, 0, 0}};
        case FaultKind::HalfFrameThenSilence: {
            // Integer halving: a 9-byte frame sends its first 4 bytes.
            const std::vector<uint8_t> half(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
            return {{half, std::nullopt, 0, delay > 0 ? delay : kDefaultHoldOpenMs}};
        }
        // No bytes, only the reset flag.
        case FaultKind::ConnectionReset: return {{{}, std::nullopt, 0, 0, true}};
    }
    // Only the two checksum cases and the other-address case get here.
    if (fault.thenGoodReply) sends.push_back(goodLater);
    return sends;
}

Fault takeFault(Fault& stored) {
    if (stored.kind == FaultKind::None) return stored;
    // A count of 0 clears the fault before it is used, so this reply gets none.
    if (stored.times == 0) {
        stored = Fault{};
        return stored;
    }
    const Fault applied = stored;
    // A negative count never runs out. With times 2, the fault applies to two replies and clears
    // after the second.
    if (stored.times > 0 && --stored.times == 0) stored = Fault{};
    return applied;
}

}  // namespace kweave::sim
