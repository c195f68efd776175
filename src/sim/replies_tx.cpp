// Codes 257-272 as a transmitter answers them: bitrates, downscaling, output
// path, the block list and the two version texts.
#include "reply_rows.h"

namespace kweave::sim {
namespace {

constexpr uint8_t kFullHdInput = 0;
constexpr uint8_t kHdInput = 1;
constexpr uint8_t kMaxBlocksAnnounced = 255;

// Stream 0 = Full HD, 1 = HD, 2 = SD; another stream changes nothing.
Bytes setBitrate(ReplyContext& c, Args a) {
    if (a.size() >= 3 && a[0] < c.device.bitrateKbps.size()) c.device.bitrateKbps[a[0]] = readBe16(a.data() + 1);
    return kAck;
}
// An unknown stream has no bitrate: it reads as 0 kbps.
Bytes getBitrate(ReplyContext& c, Args a) {
    const bool known = !a.empty() && a[0] < c.device.bitrateKbps.size();
    Bytes out{0x00};
    appendBe16(out, known ? c.device.bitrateKbps[a[0]] : uint16_t{0});
    return out;
}

Bytes setDownscale(ReplyContext& c, Args a) {
    if (a.size() < 2) return kAck;
    if (a[0] == kFullHdInput) c.device.downscaleFullHd = a[1];
    if (a[0] == kHdInput) c.device.downscaleHd = a[1];
    return kAck;
}
Bytes getDownscale(ReplyContext& c, Args) { return {0x00, c.device.downscaleFullHd, c.device.downscaleHd}; }

// Status, the 4-byte value, the block count, then the blocks.
Bytes getBlockList(ReplyContext& c, Args) {
    const std::size_t count = std::min<std::size_t>(c.device.blockList.size(), kMaxBlocksAnnounced);
    Bytes out{0x00};
    appendBe32(out, c.device.blockListValue);
    out.push_back(static_cast<uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        appendBytes(out, c.device.blockList[i].data(), c.device.blockList[i].size());
    return out;
}

Bytes getVersions(ReplyContext& c, Args) {
    Bytes out = textField(c.device.txFirmwareVersion);
    appendTextField(out, c.device.encoderFirmwareVersion);
    return out;
}

using D = SimDevice;
constexpr Route C = Route::Connection;

constexpr ReplyRow kRows[] = {
    {C, 257, setBitrate},   {C, 259, getBlockList}, {C, 261, setByte<&D::outputPath>},
    {C, 263, setDownscale}, {C, 265, getBitrate},   {C, 267, getByte<&D::outputPath>},
    {C, 269, getDownscale}, {C, 271, getVersions},
};

}  // namespace

std::span<const ReplyRow> transmitterRows() { return kRows; }

}  // namespace kweave::sim
