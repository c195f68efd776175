// Device-supplied discovery answers are decoded field by field; a short or
// odd payload must be refused without reading past it, and an accepted one
// must carry exactly the bytes it was sent. The input is tried twice: as a
// reply payload as it stands, and as a byte stream through the frame decoder
// (which is how answers really arrive).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "devicelink.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

uint16_t bigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool untouched(const DeviceEntry& entry) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    for (size_t i = 0; i < sizeof entry; ++i) {
        if (bytes[i] != kUntouched) return false;
    }
    return true;
}

void checkDecoded(const uint8_t* p, const DeviceEntry& e) {
    require(std::memcmp(e.name, p, kDeviceNameSize) == 0);
    require(std::memcmp(e.ipAddress, p + 32, 4) == 0);
    require(e.opaqueWord == bigEndian16(p + 36) && e.groupId == bigEndian16(p + 38));
    require(e.kind == p[40] && std::memcmp(e.opaqueBytes, p + 41, 3) == 0);
    require(std::memcmp(e.mac, p + 44, 6) == 0 && e.deviceId == p[50]);
}

// reply.payload holds exactly payloadLength bytes here, so any read past the
// payload is caught by the address sanitizer.
void decodeAndCheck(const CommandReply& reply) {
    DeviceEntry entry;
    std::memset(&entry, kUntouched, sizeof entry);
    const int result = DecodeDiscoveryReply(&reply, &entry);
    const bool usable = reply.code == kDiscoveryReplyCode && reply.status == ReplyStatusComplete &&
                        reply.payload != nullptr && reply.payloadLength >= kDiscoveryReplyMinLength &&
                        reply.payload[40] <= DeviceKindTx;
    require(result == (usable ? 0 : -1));
    if (usable) checkDecoded(reply.payload, entry);
    else require(untouched(entry));
}

void decodePayload(const uint8_t* data, size_t size, int32_t code, uint8_t status) {
    const auto copy = std::make_unique<uint8_t[]>(size);
    if (size > 0) std::memcpy(copy.get(), data, size);
    CommandReply reply;
    reply.code = code;
    reply.status = status;
    reply.payload = copy.get();
    reply.payloadLength = static_cast<int32_t>(size);
    decodeAndCheck(reply);
}

void decodeStream(const uint8_t* data, size_t size) {
    ReplyParser parser;
    parser.reassemblyTimeout = 2000;
    ResetParser(&parser);
    for (size_t offset = 0; offset < size;) {
        CommandReply reply;
        int consumed = 0;
        const int ended = ParseFrameBytes(&parser, data + offset, static_cast<int>(size - offset), 0, &reply,
                                          &consumed);
        require(consumed >= 1 && static_cast<size_t>(consumed) <= size - offset);
        offset += static_cast<size_t>(consumed);
        if (ended == 1) {
            // The decoder must not rely on the checksum byte behind the payload.
            if (reply.payload != nullptr) decodePayload(reply.payload, reply.payloadLength, reply.code, reply.status);
            else decodeAndCheck(reply);
            ReleaseReplyPayload(&reply);
        }
    }
    ResetParser(&parser);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    decodePayload(data, size, kDiscoveryReplyCode, ReplyStatusComplete);
    decodePayload(data, size, kDiscoveryRequestCode, ReplyStatusComplete);
    decodePayload(data, size, kDiscoveryReplyCode, ReplyStatusPayloadChecksum);
    decodeStream(data, size);
    return 0;
}
