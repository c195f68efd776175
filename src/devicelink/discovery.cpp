// Discovery: broadcast request 254 once per round, collect every reply 255.
#include <cstring>

#include "byte_order.h"
#include "device_info_db.h"
#include "devicelink.h"
#include "network_settings.h"

namespace {

constexpr int kRoundMs = 1000;
constexpr int kDiscoveryRequestLength = 10;

DiscoveryFilter filterFor(int kindSelector) {
    DiscoveryFilter filter;
    if (kindSelector == DeviceKindRx || kindSelector == DeviceKindTx) {
        filter.filterEnabled = 1;
        filter.wantedKind = static_cast<uint8_t>(kindSelector);
    }
    return filter;
}

// Reads datagrams until a second passes without one.
void collectReplies() {
    for (;;) {
        uint8_t buffer[kReadBufferSize];
        const int n = DataRead(SocketUdp, buffer, kReadBufferSize);
        if (n <= 0) return;
        CommandReply reply;
        int consumed = 0;
        if (ParseReplyBytes(SocketUdp, buffer, n, 0, &reply, &consumed) == 1 && reply.status == ReplyStatusComplete &&
            reply.code == kDiscoveryReplyCode) {
            IptvAddDiscoveredDevice(&reply);
        }
        ReleaseReplyPayload(&reply);
    }
}

}  // namespace

int DecodeDiscoveryReply(const CommandReply* reply, DeviceEntry* entry) {
    if (reply->code != kDiscoveryReplyCode || reply->status != ReplyStatusComplete || reply->payload == nullptr ||
        reply->payloadLength < kDiscoveryReplyMinLength) {
        return -1;
    }
    const uint8_t* p = reply->payload;
    if (p[40] != DeviceKindRx && p[40] != DeviceKindTx) return -1;
    DeviceEntry decoded;
    std::memset(&decoded, 0, sizeof decoded);
    std::memcpy(decoded.name, p, kDeviceNameSize);
    std::memcpy(decoded.ipAddress, p + 32, 4);
    decoded.opaqueWord = kweave::readBigEndian16(p + 36);
    decoded.groupId = kweave::readBigEndian16(p + 38);
    decoded.kind = p[40];
    std::memcpy(decoded.opaqueBytes, p + 41, 3);
    std::memcpy(decoded.mac, p + 44, 6);
    decoded.deviceId = p[50];
    *entry = decoded;
    return 0;
}

int IptvSendDiscovery(const uint8_t dest[4], const DiscoveryFilter* filter) {
    uint8_t payload[kDiscoveryRequestLength] = {};
    payload[0] = filter->filterEnabled;
    payload[1] = filter->wantedKind;
    CommandRequest request;
    request.code = kDiscoveryRequestCode;
    request.payload = payload;
    request.payloadLength = kDiscoveryRequestLength;
    EncodedFrame frame;
    if (BuildCommandFrame(&request, &frame) != 0) return -1;
    DataWrite(dest, SocketUdp, frame.bytes, frame.length);
    FreeEncodedFrame(&frame);
    return 0;
}

int IptvScanDevices(int kindSelector, int durationMs) {
    static constexpr const uint8_t* kBroadcast = kweave::kLimitedBroadcast.data();
    const DiscoveryFilter filter = filterFor(kindSelector);
    const int rounds = (durationMs > 0 ? durationMs : 0) / kRoundMs + 1;
    for (int round = 0; round < rounds; ++round) {
        IptvSendDiscovery(kBroadcast, &filter);
        collectReplies();
    }
    kweave::sortDeviceInfoDb();
    ResetReplyParser(SocketUdp);
    return 0;
}
