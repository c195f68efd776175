// What a simulated device answers to each command, and what set commands do
// to its state. The answers are rows of a table (reply_rows.h); this unit
// picks the row for the device's kind and the command's route.
#pragma once

#include <cstdint>
#include <vector>

#include "reply_rows.h"
#include "simulator.h"

namespace kweave::sim {

constexpr int kDiscoveryCode = 254;
constexpr int kDiscoveryRecordSize = 51;

// Whether this device answers a broadcast command at all: discovery honours
// the kind filter, every other broadcast is for the device whose MAC leads
// the payload.
bool answersBroadcast(const SimDevice& device, int code, const std::vector<uint8_t>& payload);

// The reply payload of the command. Set commands change the device first;
// commands without a row of their own are acknowledged with a single 0x00.
std::vector<uint8_t> replyPayload(ReplyContext& context, Route route, int code, const std::vector<uint8_t>& payload);

// The discovery record (name, address, …, device ID), cut to
// device.discoveryPayloadLength when that is set.
std::vector<uint8_t> discoveryRecord(const SimDevice& device);

}  // namespace kweave::sim
