// Codes 257-270 as a receiver answers them: screen and on-screen display,
// the transmitter it shows and its version text.
#include "device_state.h"
#include "reply_rows.h"

namespace kweave::sim {
namespace {

// Looked up at every request, so a group change on either side shows at once.
Bytes getTransmitterAddress(ReplyContext& c, Args) {
    const Ipv4 ip = transmitterOfGroup(c.fleet, c.device.groupId);
    return Bytes(ip.begin(), ip.end());
}

// The OSD mode comes back in byte 0, unlike most single values.
Bytes getOsdMode(ReplyContext& c, Args) { return {c.device.osdMode}; }

using D = SimDevice;
constexpr Route C = Route::Connection;

constexpr ReplyRow kRows[] = {
    {C, 257, setFlag<&D::screenOn>},          {C, 259, getByte<&D::auxByte>}, {C, 261, getFlag<&D::screenOn>},
    {C, 263, getTransmitterAddress},          {C, 265, setByte<&D::osdMode>}, {C, 267, getOsdMode},
    {C, 269, getText<&D::rxFirmwareVersion>},
};

}  // namespace

std::span<const ReplyRow> receiverRows() { return kRows; }

}  // namespace kweave::sim
