#include "request_handler.h"

#include "device_replies.h"
#include "reply_latency.h"
#include "wire_bytes.h"

namespace kweave::sim {
namespace {

constexpr int kUploadChunkCode = 37;
constexpr std::size_t kChunkOffsetAt = 5;  // chunk payload: type, total, offset, …

using ChunkFaultKind = Simulator::ChunkFaultKind;

// A chunk fault strikes before the device looks at the chunk: a silent or
// vanishing device has not taken it, a rejected chunk is not stored. Returns
// true when the fault decided the answer (`payload` then holds it, or
// nothing is sent when it is empty).
bool chunkFaultDecides(DeviceFaults& faults, Route route, const RecordedRequest& request, Bytes& payload) {
    if (route != Route::Connection || request.code != kUploadChunkCode) return false;
    if (request.payload.size() < kChunkOffsetAt + 4) return false;
    const auto fault = faults.takeChunkFault(readBe32(request.payload.data() + kChunkOffsetAt));
    if (!fault) return false;
    payload.clear();
    if (fault->kind == ChunkFaultKind::Vanish) faults.vanished = true;
    if (fault->kind == ChunkFaultKind::Reject) payload = {fault->status};
    return true;
}

// One device's answer, with its faults applied. The caller holds the mutex.
void answerFrom(DeviceTable& table, int index, Route route, const RecordedRequest& request,
                std::vector<DeviceSend>& out) {
    DeviceFaults& faults = table.faults[index];
    if (faults.vanished) return;
    Bytes payload;
    if (chunkFaultDecides(faults, route, request, payload)) {
        if (payload.empty()) return;
    } else {
        ReplyContext context{table.devices[index], table.factory[index], table.firmware[index], table.devices};
        payload = replyPayload(context, route, request.code, request.payload);
        const auto& overrides = table.replyOverrides[index];
        if (const auto it = overrides.find(request.code); it != overrides.end()) payload = it->second;
    }
    const Fault fault = faults.takeReplyFault(request.code);
    const int latencyMs = drawLatencyMs(table.latency[index], table.random);
    for (PlannedSend& send : planSends(request.code + 1, payload, fault)) {
        send.delayMs += latencyMs;
        out.push_back({index, std::move(send)});
    }
}

}  // namespace

std::vector<DeviceSend> answerRequest(DeviceTable& table, const RecordedRequest& request) {
    std::vector<DeviceSend> sends;
    std::lock_guard lock(table.mutex);
    if (table.recordRequests) table.requests.push_back(request);
    if (!request.frameValid) return sends;
    if (request.overTcp) {
        if (table.validIndex(request.deviceIndex)) {
            answerFrom(table, request.deviceIndex, Route::Connection, request, sends);
        }
        return sends;
    }
    for (int i = 0; i < static_cast<int>(table.devices.size()); ++i) {
        if (answersBroadcast(table.devices[i], request.code, request.payload)) {
            answerFrom(table, i, Route::Broadcast, request, sends);
        }
    }
    return sends;
}

}  // namespace kweave::sim
