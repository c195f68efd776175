#include "firmware_receiver.h"

#include <algorithm>

#include "wire_bytes.h"

namespace kweave::sim {
namespace {

constexpr uint8_t kRxFirmware = 0;
constexpr uint8_t kTxFirmware = 1;
constexpr uint8_t kEncoderFirmware = 2;
// A write longer than a day is a mistake in the caller's numbers, not a
// device; the bound also keeps the time arithmetic far from overflow.
constexpr double kLongestWriteSeconds = 24 * 3600;

std::chrono::steady_clock::duration writeTime(double seconds) {
    if (!(seconds > 0)) return {};  // also NaN
    const double bounded = std::min(seconds, kLongestWriteSeconds);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bounded));
}

std::string& versionOf(SimDevice& device, uint8_t type) {
    if (type == kTxFirmware) return device.txFirmwareVersion;
    if (type == kEncoderFirmware) return device.encoderFirmwareVersion;
    return device.rxFirmwareVersion;
}

}  // namespace

bool acceptsFirmwareType(const SimDevice& device, uint8_t type) {
    if (device.kind == 1) return type == kTxFirmware || type == kEncoderFirmware;
    return type == kRxFirmware;
}

// The checks run in the order of their status codes, so a chunk wrong in
// several ways reports the lowest. A chunk that continues an upload must
// also keep its type: mixing two images would assemble neither.
uint8_t FirmwareReceiver::checkChunk(const SimDevice& device, uint8_t type, uint32_t total, uint32_t offset,
                                     uint32_t count, std::size_t dataSize) const {
    const bool continues = offset != 0;
    if (!acceptsFirmwareType(device, type) || (continues && uploading_ && type != type_)) return kChunkBadType;
    if (total == 0 || total > kMaxImageSize || (continues && uploading_ && total != total_)) return kChunkBadSize;
    const uint32_t expected = continues && uploading_ ? static_cast<uint32_t>(assembly_.size()) : 0;
    if (offset != expected) return kChunkBadPosition;
    if (count == 0 || count > kMaxChunkData || count != dataSize || uint64_t{offset} + count > total) {
        return kChunkBadLength;
    }
    return kChunkAccepted;
}

uint8_t FirmwareReceiver::acceptChunk(SimDevice& device, std::span<const uint8_t> chunk) {
    if (chunk.size() < kChunkHeaderSize) return kChunkBadLength;
    const uint8_t type = chunk[0];
    const uint32_t total = readBe32(chunk.data() + 1);
    const uint32_t offset = readBe32(chunk.data() + 5);
    const uint32_t count = readBe32(chunk.data() + 9);
    const uint8_t status = checkChunk(device, type, total, offset, count, chunk.size() - kChunkHeaderSize);
    if (status != kChunkAccepted) return status;
    if (offset == 0) {  // a new upload, whatever came before
        uploading_ = true;
        type_ = type;
        total_ = total;
        assembly_.clear();
        assembly_.reserve(total);  // the size was checked against the upper limit above
        phase_ = Phase::Idle;
    }
    assembly_.insert(assembly_.end(), chunk.begin() + kChunkHeaderSize, chunk.end());
    if (assembly_.size() == total_) {
        finishImage();
        if (behaviour_.imageReceived) behaviour_.imageReceived(device, imageType_, image_);
    }
    return kChunkAccepted;
}

void FirmwareReceiver::finishImage() {
    image_ = std::move(assembly_);
    assembly_.clear();
    imageType_ = type_;
    uploading_ = false;
    phase_ = Phase::Writing;
    writing_ = behaviour_;
    writingPollsLeft_ = behaviour_.writingPolls;
    writingUntil_ = std::chrono::steady_clock::now() + writeTime(behaviour_.writingSeconds);
}

// The outcome stays on show until the next upload starts.
uint8_t FirmwareReceiver::pollStatus(SimDevice& device) {
    if (phase_ == Phase::Idle) return kUpgradeIdle;
    if (phase_ == Phase::Finished) return outcome_;
    const bool stillWriting = std::chrono::steady_clock::now() < writingUntil_;
    if (writingPollsLeft_ > 0 || stillWriting) {
        if (writingPollsLeft_ > 0) --writingPollsLeft_;
        return kUpgradeWriting;
    }
    phase_ = Phase::Finished;
    outcome_ = writing_.succeed ? kUpgradeSucceeded : kUpgradeFailed;
    if (writing_.succeed) {
        std::string& version = versionOf(device, imageType_);
        version = writing_.newVersion.empty() ? version + "+1" : writing_.newVersion;
    }
    return outcome_;
}

}  // namespace kweave::sim
