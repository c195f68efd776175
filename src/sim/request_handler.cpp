#include "request_handler.h"

#include "device_replies.h"

namespace kweave::sim {
namespace {

// One device's answer, with its fault applied. The caller holds the mutex.
void answerFrom(DeviceTable& table, int index, Route route, const RecordedRequest& request,
                std::vector<DeviceSend>& out) {
    std::vector<uint8_t> payload = replyPayload(table.devices[index], route, request.code, request.payload);
    const auto& overrides = table.replyOverrides[index];
    if (const auto it = overrides.find(request.code); it != overrides.end()) payload = it->second;
    const Fault fault = takeFault(table.faults[index]);
    for (PlannedSend& send : planSends(request.code + 1, payload, fault)) out.push_back({index, std::move(send)});
}

}  // namespace

std::vector<DeviceSend> answerRequest(DeviceTable& table, const RecordedRequest& request) {
    std::vector<DeviceSend> sends;
    std::lock_guard lock(table.mutex);
    table.requests.push_back(request);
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
