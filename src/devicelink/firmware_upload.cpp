// Firmware upload: the image in chunks of at most 8192 bytes (command 37),
// each a by-IP exchange with its own retries, then status polls (command 39)
// until the device reports the firmware written or failed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "command_ops.h"

using namespace kweave::commands;
using kweave::ReplyReader;

namespace {

constexpr int kChunkCode = 37;
constexpr int kChunkBufferSize = 9000;
constexpr int kChunkTries = 5;
constexpr int kPollTries = 5;
constexpr int kRxPollTriesAfterAnswer = 10;
constexpr int kTxPollTriesAfterAnswer = 5;
constexpr auto kPollPause = std::chrono::milliseconds(200);

std::atomic<int> g_commitLimitMs{kDefaultUploadCommitLimitMs};

void putBe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// One chunk exchange. A reply without its status byte cannot say whether the
// chunk was taken, so it counts as a failed exchange.
int sendChunk(const Target& target, const uint8_t* chunk, int length, uint8_t* status) {
    return run(target, kChunkCode, chunk, length, [&](ReplyReader& r) { return r.fetch8(status); });
}

// Sends every chunk; returns the result of the last chunk exchange and tells
// through accepted whether the device took the whole image.
int sendImage(const Target& target, int firmwareType, const uint8_t* image, int size, UploadProgress* progress,
              bool* accepted) {
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunkBufferSize]);
    if (!chunk) {
        progress->uploadStatus.store(UploadChunkUndeliverable);
        return -1;
    }
    chunk[0] = static_cast<uint8_t>(firmwareType);
    putBe32(&chunk[1], static_cast<uint32_t>(size));
    int result = -1;
    int offset = 0;
    int remaining = size;
    while (remaining > 0) {
        const int n = std::min(remaining, kChunkDataMax);
        putBe32(&chunk[5], static_cast<uint32_t>(offset));
        putBe32(&chunk[9], static_cast<uint32_t>(n));
        progress->uploadStatus.store(UploadSending);
        progress->offset.store(offset);
        std::memcpy(&chunk[kChunkHeaderSize], image + offset, static_cast<size_t>(n));
        remaining -= n;
        offset += n;
        uint8_t status = 0;
        int tries = 0;
        do {
            result = sendChunk(target, chunk.get(), n + kChunkHeaderSize, &status);
        } while (result != 0 && ++tries < kChunkTries);
        if (result != 0) {
            progress->uploadStatus.store(UploadChunkUndeliverable);
            return result;
        }
        if (status != 0) {
            progress->uploadStatus.store(status);
            return result;
        }
    }
    *accepted = true;
    return result;
}

// Polls until the device reports 2 (written) or 3 (failed). A device that
// has answered once gets a family-specific budget of failed polls in a row.
// A device that keeps answering without an outcome is given up on after the
// commit limit, so no caller waits forever; the last status stays.
void awaitCommit(Family family, const uint8_t address[4], UploadProgress* progress) {
    const auto poll = family == Family::Tx ? IptvTxGetUpgradeStatus : IptvRxGetUpgradeStatus;
    const int triesAfterAnswer = family == Family::Tx ? kTxPollTriesAfterAnswer : kRxPollTriesAfterAnswer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_commitLimitMs.load());
    int tries = kPollTries;
    for (;;) {
        int status = 0;
        if (poll(address, &status) != 0) {
            if (--tries > 0) continue;
            progress->uploadStatus.store(UploadStatusUnanswered);
            return;
        }
        progress->uploadStatus.store(status);
        tries = triesAfterAnswer;
        if (status == UploadSucceeded || status == UploadFailed) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(kPollPause);
    }
}

int upload(Family family, const uint8_t address[4], int firmwareType, const uint8_t* image, int size, int waitForCommit,
           UploadProgress* progress) {
    // Nothing to send: a device would refuse a total size of 0 the same way,
    // and waiting for a commit that cannot come would never end.
    if (image == nullptr || size <= 0) {
        progress->uploadStatus.store(UploadBadFirmwareSize);
        return -1;
    }
    bool accepted = false;
    const int result = sendImage(byIp(family, address), firmwareType, image, size, progress, &accepted);
    if (!accepted) return result;
    if (waitForCommit == 0) {
        progress->uploadStatus.store(UploadSucceeded);
        return result;
    }
    awaitCommit(family, address, progress);
    return result;
}

}  // namespace

void IptvSetUploadCommitLimitMs(int ms) { g_commitLimitMs.store(ms < 0 ? 0 : ms); }
int IptvGetUploadCommitLimitMs() { return g_commitLimitMs.load(); }

int IptvRxUploadFirmware(const uint8_t address[4], const uint8_t* image, int size, int waitForCommit,
                         UploadProgress* progress) {
    return upload(Family::Rx, address, FirmwareRx, image, size, waitForCommit, progress);
}

int IptvTxUploadFirmware(const uint8_t address[4], int firmwareType, const uint8_t* image, int size, int waitForCommit,
                         UploadProgress* progress) {
    return upload(Family::Tx, address, firmwareType, image, size, waitForCommit, progress);
}
