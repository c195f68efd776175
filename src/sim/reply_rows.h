// The reply table's shape: a row per (route, kind, code) with the function
// that answers it. The rows live in replies_common.cpp (both kinds),
// replies_tx.cpp and replies_rx.cpp (codes whose meaning depends on the
// kind).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simulator.h"
#include "wire_bytes.h"

namespace kweave::sim {

class FirmwareReceiver;

// How a command reached the device: a UDP broadcast addressed by MAC (or the
// discovery request), or a TCP connection to the device's own address.
enum class Route { Broadcast, Connection };

// What a reply may read or change: the device, its factory settings, its
// firmware receiver and (read-only) every device of the simulator.
struct ReplyContext {
    SimDevice& device;
    const SimDevice& factory;
    FirmwareReceiver& firmware;
    const std::vector<SimDevice>& fleet;
};

// The command's values: the payload after the target MAC for a broadcast,
// the whole payload over a connection.
using Args = std::span<const uint8_t>;
using Handler = Bytes (*)(ReplyContext&, Args);

struct ReplyRow {
    Route route;
    int code;
    Handler handler;
};

std::span<const ReplyRow> commonRows();
std::span<const ReplyRow> transmitterRows();
std::span<const ReplyRow> receiverRows();

inline const Bytes kAck{0x00};

inline Bytes acknowledge(ReplyContext&, Args) { return kAck; }

// Handlers for plain fields, one template per shape of value. A set only
// takes effect when the request holds the whole value; a short one is still
// acknowledged, as the firmware does not report it either.
template <auto Field>
Bytes setByte(ReplyContext& c, Args a) {
    if (!a.empty()) c.device.*Field = a[0];
    return kAck;
}
template <auto Field>
Bytes getByte(ReplyContext& c, Args) {
    return {0x00, static_cast<uint8_t>(c.device.*Field)};
}
// Flags are sent as 1 for on; any other byte means off.
template <auto Field>
Bytes setFlag(ReplyContext& c, Args a) {
    if (!a.empty()) c.device.*Field = a[0] == 1;
    return kAck;
}
template <auto Field>
Bytes getFlag(ReplyContext& c, Args) {
    return {0x00, static_cast<uint8_t>(c.device.*Field ? 1 : 0)};
}
template <auto Field>
Bytes setBlock(ReplyContext& c, Args a) {
    auto& block = c.device.*Field;
    if (a.size() >= block.size()) std::copy_n(a.begin(), block.size(), block.begin());
    return kAck;
}
// Blocks come back from byte 0, without a status byte.
template <auto Field>
Bytes getBlock(ReplyContext& c, Args) {
    const auto& block = c.device.*Field;
    return Bytes(block.begin(), block.end());
}
template <auto Field>
Bytes getText(ReplyContext& c, Args) {
    return textField(c.device.*Field);
}

}  // namespace kweave::sim
