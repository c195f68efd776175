/*
 * Picks each simulated device's answer. A row is looked up by route and code, first in the table
 * for the device's kind and then in the common rows. replyPayload runs that row's handler on the
 * payload, or returns kAck when no row matches. answersBroadcast decides whether a device answers
 * a broadcast at all, and discoveryRecord builds its discovery answer.
 */
#include "device_replies.h"

#include <algorithm>

namespace kweave::sim {
namespace {

constexpr std::size_t kMacSize = 6;

const ReplyRow* findRow(std::span<const ReplyRow> rows, Route route, int code) {
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const ReplyRow& r) { return r.route == route && r.code == code; });
    // The first matching row wins; null when none matches.
    return row == rows.end() ? nullptr : &*row;
}

// Only kind 1 is a transmitter; a receiver, and a device of a kind that
// does not exist, answer as receivers.
const ReplyRow* rowFor(const SimDevice& device, Route route, int code) {
    const std::span<const ReplyRow> kindRows = device.kind == 1 ? transmitterRows() : receiverRows();
    if (const ReplyRow* row = findRow(kindRows, route, code)) return row;
    return findRow(commonRows(), route, code);
}

}  // namespace

bool answersBroadcast(const SimDevice& device, int code, const std::vector<uint8_t>& payload) {
    if (code == kDiscoveryCode) {
        // A first byte of 1 filters by the kind in the second byte, and a missing kind byte asks
        // for kind 0. So {1,2} is answered only by kind 2, while an empty payload or {0} is
        // answered by every device.
        const bool filtered = !payload.empty() && payload[0] == 1;
        const uint8_t wanted = payload.size() >= 2 ? payload[1] : 0;
        return !filtered || device.kind == wanted;
    }
    // Any other broadcast needs a payload that starts with this device's MAC.
    return payload.size() >= kMacSize && std::equal(device.mac.begin(), device.mac.end(), payload.begin());
}

Bytes replyPayload(ReplyContext& context, Route route, int code, const Bytes& payload) {
    const ReplyRow* row = rowFor(context.device, route, code);
    if (row == nullptr) return kAck;
    Args args(payload);
    // The leading MAC is stripped before the handler sees the arguments; fewer than 6 bytes leaves
    // none.
    if (route == Route::Broadcast && code != kDiscoveryCode) args = args.subspan(std::min(kMacSize, args.size()));
    return row->handler(context, args);
}

Bytes discoveryRecord(const SimDevice& device) {
    // The layout is the name field, a 4-byte address, two big-endian 16-bit words, the kind, the
    // opaque bytes, the MAC and the low byte of deviceId.
    Bytes out = textField(device.name);
    appendBytes(out, device.ip.data(), 4);
    appendBe16(out, device.opaqueWord);
    appendBe16(out, device.groupId);
    out.push_back(device.kind);
    appendBytes(out, device.opaqueBytes.data(), device.opaqueBytes.size());
    appendBytes(out, device.mac.data(), device.mac.size());
    out.push_back(static_cast<uint8_t>(device.deviceId));
    // Only lengths from 1 to 50 take effect. A length of 20 keeps the first 20 bytes, and a length
    // past the built record pads it with zero bytes.
    if (device.discoveryPayloadLength > 0 && device.discoveryPayloadLength < kDiscoveryRecordSize) {
        out.resize(static_cast<std::size_t>(device.discoveryPayloadLength));
    }
    return out;
}

}  // namespace kweave::sim
