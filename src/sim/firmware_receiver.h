// The device side of a firmware upgrade: chunks (code 37) are checked and
// assembled into an image; once the image is whole the device "writes" it,
// and status polls (code 39) report how far it got. The write lasts a number
// of polls and a span of time (the steady clock's), whichever ends later.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "simulator.h"

namespace kweave::sim {

// Chunk reply byte 0.
enum ChunkStatus : uint8_t {
    kChunkAccepted = 0,
    kChunkBadType = 240,
    kChunkBadSize = 241,
    kChunkBadPosition = 242,
    kChunkBadLength = 243,
};

// Status poll reply byte 0.
enum UpgradeStatus : uint8_t {
    kUpgradeIdle = 0,
    kUpgradeWriting = 1,
    kUpgradeSucceeded = 2,
    kUpgradeFailed = 3,
};

constexpr uint32_t kMaxImageSize = 64u << 20;
constexpr uint32_t kMaxChunkData = 8192;
constexpr std::size_t kChunkHeaderSize = 13;

class FirmwareReceiver {
public:
    using Behaviour = Simulator::FirmwareBehaviour;

    void setBehaviour(const Behaviour& behaviour) { behaviour_ = behaviour; }
    // One chunk request payload; returns the chunk reply's status byte.
    uint8_t acceptChunk(SimDevice& device, std::span<const uint8_t> chunk);
    // One status poll; a success also changes the device's version text.
    uint8_t pollStatus(SimDevice& device);
    const std::vector<uint8_t>& lastImage() const { return image_; }

private:
    enum class Phase { Idle, Writing, Finished };

    uint8_t checkChunk(const SimDevice& device, uint8_t type, uint32_t total, uint32_t offset, uint32_t count,
                       std::size_t dataSize) const;
    void finishImage();

    Behaviour behaviour_;
    // The upload in progress.
    bool uploading_ = false;
    uint8_t type_ = 0;
    uint32_t total_ = 0;
    std::vector<uint8_t> assembly_;
    // The last complete image and what writing it does.
    std::vector<uint8_t> image_;
    uint8_t imageType_ = 0;
    Phase phase_ = Phase::Idle;
    int writingPollsLeft_ = 0;
    std::chrono::steady_clock::time_point writingUntil_{};
    Behaviour writing_;
    uint8_t outcome_ = kUpgradeIdle;
};

// Whether a device of this kind takes firmware of this type: a Tx its own
// (1) and its encoder's (2), an Rx its own (0).
bool acceptsFirmwareType(const SimDevice& device, uint8_t type);

}  // namespace kweave::sim
