#include "device_replies.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace kweave::sim {
namespace {

using Bytes = std::vector<uint8_t>;
// The command's values: the payload after the target MAC for a broadcast,
// the whole payload over a connection.
using Args = std::span<const uint8_t>;
using Handler = Bytes (*)(SimDevice&, Args);

constexpr std::size_t kMacSize = 6;
constexpr std::size_t kNameSize = 32;

const Bytes kAck{0x00};

uint16_t be16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

void append(Bytes& out, const uint8_t* bytes, std::size_t count) { out.insert(out.end(), bytes, bytes + count); }
void appendBe16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

Bytes paddedName(const std::string& name) {
    Bytes out(kNameSize, 0);
    std::memcpy(out.data(), name.data(), std::min(name.size(), kNameSize));
    return out;
}

// A set only takes effect when the request holds the whole value; a short
// one is still acknowledged, as the firmware does not report it either.
Bytes setGroup(SimDevice& d, Args a) {
    if (a.size() >= 2) d.groupId = be16(a.data());
    return kAck;
}
Bytes getGroup(SimDevice& d, Args) { return {0x00, static_cast<uint8_t>(d.groupId >> 8), static_cast<uint8_t>(d.groupId)}; }
Bytes setName(SimDevice& d, Args a) {
    if (a.size() >= kNameSize) {
        const auto* text = reinterpret_cast<const char*>(a.data());
        d.name.assign(text, strnlen(text, kNameSize));
    }
    return kAck;
}
Bytes getName(SimDevice& d, Args) { return paddedName(d.name); }
Bytes setDeviceId(SimDevice& d, Args a) {
    if (!a.empty()) d.deviceId = a[0];
    return kAck;
}
Bytes getDeviceId(SimDevice& d, Args) { return {0x00, static_cast<uint8_t>(d.deviceId)}; }
Bytes setIpConfig(SimDevice& d, Args a) {
    if (a.size() >= 12) {
        std::copy_n(a.data(), 4, d.ip.begin());
        std::copy_n(a.data() + 4, 4, d.netmask.begin());
        std::copy_n(a.data() + 8, 4, d.gateway.begin());
    }
    return kAck;
}
Bytes getIpConfig(SimDevice& d, Args) {
    Bytes out{0x00};  // status: configuration valid
    append(out, d.ip.data(), 4);
    append(out, d.netmask.data(), 4);
    append(out, d.gateway.data(), 4);
    return out;
}
Bytes setDhcp(SimDevice& d, Args a) {
    if (!a.empty()) d.dhcp = a[0] == 1;
    return kAck;
}
Bytes getDhcp(SimDevice& d, Args) { return {0x00, static_cast<uint8_t>(d.dhcp ? 1 : 0)}; }
Bytes getMac(SimDevice& d, Args) {
    Bytes out{0x00};
    append(out, d.mac.data(), d.mac.size());
    return out;
}
// Link up, HDCP on, video locked: a healthy device on the bench.
Bytes statusOn(SimDevice&, Args) { return {0x00, 0x01}; }
Bytes discovery(SimDevice& d, Args) { return discoveryRecord(d); }

struct Row {
    Route route;
    int code;
    Handler handler;
};

constexpr Row kRows[] = {
    {Route::Broadcast, kDiscoveryCode, discovery},
    {Route::Broadcast, 80, setGroup},      {Route::Broadcast, 82, getGroup},
    {Route::Broadcast, 84, setName},       {Route::Broadcast, 86, getName},
    {Route::Broadcast, 88, setDeviceId},   {Route::Broadcast, 90, getDeviceId},
    {Route::Broadcast, 92, setIpConfig},   {Route::Broadcast, 94, getIpConfig},
    {Route::Broadcast, 96, getDhcp},       {Route::Broadcast, 98, setDhcp},
    {Route::Connection, 1, setDhcp},       {Route::Connection, 21, getDhcp},
    {Route::Connection, 3, setIpConfig},   {Route::Connection, 25, getIpConfig},
    {Route::Connection, 5, setGroup},      {Route::Connection, 19, getGroup},
    {Route::Connection, 29, setName},      {Route::Connection, 31, getName},
    {Route::Connection, 27, getMac},       {Route::Connection, 13, statusOn},
    {Route::Connection, 15, statusOn},     {Route::Connection, 17, statusOn},
};

}  // namespace

bool answersBroadcast(const SimDevice& device, int code, const std::vector<uint8_t>& payload) {
    if (code == kDiscoveryCode) {
        const bool filtered = !payload.empty() && payload[0] == 1;
        const uint8_t wanted = payload.size() >= 2 ? payload[1] : 0;
        return !filtered || device.kind == wanted;
    }
    return payload.size() >= kMacSize && std::equal(device.mac.begin(), device.mac.end(), payload.begin());
}

Bytes replyPayload(SimDevice& device, Route route, int code, const Bytes& payload) {
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [&](const Row& r) { return r.route == route && r.code == code; });
    if (row == std::end(kRows)) return kAck;
    Args args(payload);
    if (route == Route::Broadcast && code != kDiscoveryCode) args = args.subspan(std::min(kMacSize, args.size()));
    return row->handler(device, args);
}

Bytes discoveryRecord(const SimDevice& device) {
    Bytes out = paddedName(device.name);
    append(out, device.ip.data(), 4);
    appendBe16(out, device.opaqueWord);
    appendBe16(out, device.groupId);
    out.push_back(device.kind);
    append(out, device.opaqueBytes.data(), device.opaqueBytes.size());
    append(out, device.mac.data(), device.mac.size());
    out.push_back(static_cast<uint8_t>(device.deviceId));
    if (device.discoveryPayloadLength > 0 && device.discoveryPayloadLength < kDiscoveryRecordSize) {
        out.resize(static_cast<std::size_t>(device.discoveryPayloadLength));
    }
    return out;
}

}  // namespace kweave::sim
