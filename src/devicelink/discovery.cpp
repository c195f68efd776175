// Discovery: broadcast request 254 once per round, collect every reply 255.
#include <cstring>
#include <mutex>

#include "byte_order.h"
#include "devicelink.h"
#include "link_context.h"
#include "network_settings.h"
#include "queued_replies.h"

namespace {

// Each round sends one request and then listens until a second passes with no datagram.
constexpr int kRoundMs = 1000;
constexpr int kDiscoveryRequestLength = 10;

// Only the Rx and Tx selectors turn filtering on. Any other value leaves the filter as
// default-constructed.
DiscoveryFilter filterFor(int kindSelector) {
    DiscoveryFilter filter;
    if (kindSelector == DeviceKindRx || kindSelector == DeviceKindTx) {
        filter.filterEnabled = 1;
        filter.wantedKind = static_cast<uint8_t>(kindSelector);
    }
    return filter;
}

// Reads datagrams until a second passes without one.
void collectReplies(kweave::LinkContext& link, ReplyParser& parser) {
    // One parser lives across all datagrams and rounds, so a frame split over several datagrams
    // can still be reassembled.
    for (;;) {
        uint8_t buffer[kReadBufferSize];
        const int n = kweave::readReply(link, SocketUdp, buffer, kReadBufferSize, nullptr);
        if (n <= 0) return;
        CommandReply reply;
        int consumed = 0;
        // Only complete frames with the discovery reply code are recorded. Anything else is read
        // and dropped.
        if (ParseFrameBytes(&parser, buffer, n, 0, &reply, &consumed) == 1 && reply.status == ReplyStatusComplete &&
            reply.code == kDiscoveryReplyCode) {
            kweave::addDiscoveredDevice(link, &reply);
        }
        ReleaseReplyPayload(&reply);
    }
}

int sendDiscovery(kweave::LinkContext& link, const uint8_t dest[4], const DiscoveryFilter* filter) {
    // The payload is zero-filled, and only its first two bytes carry the filter.
    uint8_t payload[kDiscoveryRequestLength] = {};
    payload[0] = filter->filterEnabled;
    payload[1] = filter->wantedKind;
    CommandRequest request;
    request.code = kDiscoveryRequestCode;
    request.payload = payload;
    request.payloadLength = kDiscoveryRequestLength;
    EncodedFrame frame;
    // Only a failure to build the frame returns -1. The result of the write is not checked.
    if (BuildCommandFrame(&request, &frame) != 0) return -1;
    kweave::writeCommand(link, dest, SocketUdp, frame.bytes, frame.length);
    FreeEncodedFrame(&frame);
    return 0;
}

}  // namespace

// Reply layout: name at 0, IPv4 address at 32, big-endian 16-bit words at 36 and 38, kind at 40,
// three bytes at 41, MAC at 44, id at 50. The entry is built locally, so *entry is written only on
// success.
int DecodeDiscoveryReply(const CommandReply* reply, DeviceEntry* entry) {
    if (reply->code != kDiscoveryReplyCode || reply->status != ReplyStatusComplete || reply->payload == nullptr ||
        reply->payloadLength < kDiscoveryReplyMinLength) {
        return -1;
    }
    const uint8_t* p = reply->payload;
    // A reply whose kind byte is neither Rx nor Tx is rejected as a whole.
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
    return sendDiscovery(kweave::currentLinkContext(), dest, filter);
}

namespace kweave {

// Discovery replies, like by-MAC ones, name no request: a scan holds dataIo
// throughout, so no by-MAC exchange runs in the middle of it.
int scanDevicesOn(LinkContext& link, int kindSelector, int durationMs, const std::function<bool()>& keepGoing) {
    const DiscoveryFilter filter = filterFor(kindSelector);
    // durationMs 2500 gives 2500/1000 + 1 = 3 rounds. Zero or a negative value gives 1 round.
    const int rounds = (durationMs > 0 ? durationMs : 0) / kRoundMs + 1;
    std::lock_guard dataIo(link.dataIo);
    std::shared_lock sockets(link.socketsInUse);
    ReplyParser parser;
    // The reassembly timeout is read once, so changing it during a scan has no effect on that
    // scan.
    parser.reassemblyTimeout = link.reassemblyTimeoutMs.load(std::memory_order_relaxed);
    for (int round = 0; round < rounds; ++round) {
        // keepGoing is asked only before later rounds, so the first round always runs.
        if (round > 0 && keepGoing && !keepGoing()) break;
        sendDiscovery(link, kLimitedBroadcast.data(), &filter);
        collectReplies(link, parser);
    }
    // Devices are sorted once, after every round has finished collecting.
    sortDeviceInfoDb(link.devices);
    ResetParser(&parser);
    return 0;
}

}  // namespace kweave

// scanDevicesOn always returns 0, so this does too.
int IptvScanDevices(int kindSelector, int durationMs) {
    return kweave::scanDevicesOn(kweave::currentLinkContext(), kindSelector, durationMs);
}
