// Before a fleet command reads or writes a device by its IPv4 address, it
// asks whoever answers at that address for its MAC: two devices can share
// an address, and then the answers (or a firmware image) would reach the
// wrong one.
#pragma once

#include <optional>
#include <string>

#include "devicelink.h"
#include "pc_subnet.h"
#include "value_text.h"

namespace kweave::fleet {

enum class Reach {
    Answered,       // the device itself answers at its address
    NoAnswer,       // nothing answers there
    OtherDevice,    // a device with another MAC answers there
    OutsideSubnet,  // not tried: only commands by MAC reach it
};

struct ProbeResult {
    Reach reach = Reach::NoAnswer;
    MacBytes answeredMac{};  // OtherDevice: who answered
};

ProbeResult probeDevice(const DeviceEntry& device, const PcSubnet& subnet);

// "ok", "unreachable", "address-conflict", "outside-subnet": for tables and JSON.
const char* reachWord(Reach reach);
// A sentence for messages: "does not answer at 192.168.1.20", …
std::string reachSentence(const DeviceEntry& device, const ProbeResult& probe);

}  // namespace kweave::fleet
