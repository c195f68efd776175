// Commands both kinds answer alike.
#include "device_replies.h"
#include "device_state.h"
#include "firmware_receiver.h"
#include "reply_rows.h"

namespace kweave::sim {
namespace {

// Three 4-byte addresses: IP, netmask, gateway.
constexpr std::size_t kIpConfigSize = 12;

Bytes discovery(ReplyContext& c, Args) { return discoveryRecord(c.device); }

Bytes setGroup(ReplyContext& c, Args a) {
    // Like every setter defined here, a request too short for its value changes nothing but is
    // still answered with kAck.
    if (a.size() >= 2) c.device.groupId = readBe16(a.data());
    return kAck;
}
Bytes getGroup(ReplyContext& c, Args) {
    // The leading 0x00 is the status byte, followed by the big-endian group.
    Bytes out{0x00};
    appendBe16(out, c.device.groupId);
    return out;
}

Bytes setName(ReplyContext& c, Args a) {
    // A name needs a whole kTextFieldSize field. A shorter payload leaves it unchanged.
    if (a.size() >= kTextFieldSize) c.device.name = textFromField(a.data());
    return kAck;
}

Bytes setIpConfig(ReplyContext& c, Args a) {
    if (a.size() >= kIpConfigSize) {
        // On the wire, the IP is at 0, the netmask at 4 and the gateway at 8, the same order
        // getIpConfig sends back.
        std::copy_n(a.data(), 4, c.device.ip.begin());
        std::copy_n(a.data() + 4, 4, c.device.netmask.begin());
        std::copy_n(a.data() + 8, 4, c.device.gateway.begin());
    }
    return kAck;
}
Bytes getIpConfig(ReplyContext& c, Args) {
    Bytes out{0x00};  // status: configuration valid
    appendBytes(out, c.device.ip.data(), 4);
    appendBytes(out, c.device.netmask.data(), 4);
    appendBytes(out, c.device.gateway.data(), 4);
    return out;
}

Bytes setMac(ReplyContext& c, Args a) {
    // Only the first mac.size() bytes are copied, and any extra bytes are ignored.
    if (a.size() >= c.device.mac.size()) std::copy_n(a.begin(), c.device.mac.size(), c.device.mac.begin());
    return kAck;
}
Bytes getMac(ReplyContext& c, Args) {
    Bytes out{0x00};
    appendBytes(out, c.device.mac.data(), c.device.mac.size());
    return out;
}

Bytes setBaudRate(ReplyContext& c, Args a) {
    // The baud rate arrives big-endian in the first 4 bytes.
    if (a.size() >= 4) c.device.baudRate = readBe32(a.data());
    return kAck;
}
Bytes getBaudRate(ReplyContext& c, Args) {
    Bytes out{0x00};
    appendBe32(out, c.device.baudRate);
    return out;
}

// The streaming mode comes back in byte 0, unlike most single values.
Bytes getStreamingMode(ReplyContext& c, Args) { return {static_cast<uint8_t>(c.device.multicast ? 1 : 0)}; }

// A blob request announces its length first; one that does not hold all
// the bytes it announces changes nothing.
Bytes setBlob(ReplyContext& c, Args a) {
    if (a.size() < 4) return kAck;
    const uint32_t length = readBe32(a.data());
    // Subtracting 4 is safe after the check above, and comparing the remainder avoids overflow in
    // 4 + length. Example: length 10 with 12 bytes after the prefix stores 10 bytes and ignores
    // the last 2.
    if (a.size() - 4 >= length) c.device.blob.assign(a.begin() + 4, a.begin() + 4 + length);
    return kAck;
}
Bytes getBlob(ReplyContext& c, Args) {
    Bytes out;
    // No status byte here: a 4-byte length, then the bytes, the same layout setBlob reads.
    appendBe32(out, static_cast<uint32_t>(c.device.blob.size()));
    out.insert(out.end(), c.device.blob.begin(), c.device.blob.end());
    return out;
}

Bytes factoryReset(ReplyContext& c, Args) {
    // Rebuilds the device from its factory copy but keeps its MAC, IP settings and firmware
    // versions.
    c.device = factoryRestored(c.factory, c.device);
    return kAck;
}

// The reply is just the receiver's status byte. The receiver keeps the upload state between
// chunks.
Bytes uploadChunk(ReplyContext& c, Args a) { return {c.firmware.acceptChunk(c.device, a)}; }
// A poll can end the write and, on success, change a version text.
Bytes upgradeStatus(ReplyContext& c, Args) { return {c.firmware.pollStatus(c.device)}; }

using D = SimDevice;
constexpr Route B = Route::Broadcast;
constexpr Route C = Route::Connection;

// Each row ties a route and a request code to its handler. The two reboot codes, 100 and 240, are
// only acknowledged and change no state.
constexpr ReplyRow kRows[] = {
    {B, kDiscoveryCode, discovery},
    // By MAC.
    {B, 80, setGroup},
    {B, 82, getGroup},
    {B, 84, setName},
    {B, 86, getText<&D::name>},
    {B, 88, setByte<&D::deviceId>},
    {B, 90, getByte<&D::deviceId>},
    {B, 92, setIpConfig},
    {B, 94, getIpConfig},
    {B, 96, getByte<&D::dhcp>},
    {B, 98, setFlag<&D::dhcp>},
    {B, 100, acknowledge},  // reboot
    // By IP.
    {C, 1, setFlag<&D::dhcp>},
    {C, 3, setIpConfig},
    {C, 5, setGroup},
    {C, 7, setBaudRate},
    {C, 9, setMac},
    {C, 11, setBlock<&D::block16>},
    {C, 13, getFlag<&D::linkUp>},
    {C, 15, getFlag<&D::hdcpOn>},
    {C, 17, getFlag<&D::videoLocked>},
    {C, 19, getGroup},
    {C, 21, getByte<&D::dhcp>},
    {C, 23, getBaudRate},
    {C, 25, getIpConfig},
    {C, 27, getMac},
    {C, 29, setName},
    {C, 31, getText<&D::name>},
    {C, 35, factoryReset},
    {C, 37, uploadChunk},
    {C, 39, upgradeStatus},
    {C, 41, getBlock<&D::block12>},
    {C, 43, setBlock<&D::storedBlock16>},
    {C, 45, getBlock<&D::storedBlock16>},
    {C, 47, setFlag<&D::multicast>},
    {C, 49, getStreamingMode},
    {C, 51, setByte<&D::byteParam>},
    {C, 53, getByte<&D::byteParam>},
    {C, 240, acknowledge},  // reboot
    {C, 498, setBlob},
    {C, 500, getBlob},
};

}  // namespace

// A view of a static table, valid for the whole program.
std::span<const ReplyRow> commonRows() { return kRows; }

}  // namespace kweave::sim
