// One firmware upgrade of one device: the image (read from its file, or
// handed over), the upload with its commit wait, and the progress a watcher
// reads meanwhile. It all runs on a worker thread of the job's own; the job
// waits for that thread when it is destroyed, so a job must be owned by
// someone who outlives the device link's use.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "devicelink.h"
#include "firmware_image.h"

namespace kweave::core {

struct FirmwareTarget {
    std::array<uint8_t, 4> address{};  // by IP, first octet first
    int firmwareType = FirmwareRx;     // a FirmwareType; FirmwareRx uploads to a receiver
};

// The upload call for the target's kind, waiting for the device's verdict.
// Returns the device link's result; the outcome is progress->uploadStatus.
int uploadFirmware(const FirmwareTarget& target, std::span<const uint8_t> image, UploadProgress* progress);

class FirmwareJob {
public:
    enum class Stage {
        Reading,    // the file is being read
        Uploading,  // sending, then waiting for the device's verdict
        Refused,    // the image cannot be sent; nothing went to the device
    };

    // Reads the file at path on the worker, then uploads it.
    FirmwareJob(const FirmwareTarget& target, std::string path);
    // Uploads image, which the caller keeps alive until the job is destroyed.
    FirmwareJob(const FirmwareTarget& target, std::span<const uint8_t> image);
    // Waits for the worker.
    ~FirmwareJob();
    FirmwareJob(const FirmwareJob&) = delete;
    FirmwareJob& operator=(const FirmwareJob&) = delete;

    Stage stage() const { return stage_.load(); }
    // Why the image was refused; read it once stage() is Refused.
    const ImageCheck& refusal() const { return refusal_; }
    // The image's size; valid once stage() is Uploading.
    int32_t imageSize() const { return imageSize_.load(); }
    // Image offset of the chunk in flight, and the upload status.
    int32_t offset() const { return progress_.offset.load(); }
    int32_t uploadStatus() const { return progress_.uploadStatus.load(); }
    // The worker has returned: nothing more will change.
    bool ended() const { return ended_.load(); }
    // Blocks until ended().
    void wait();

private:
    void run();
    void upload(std::span<const uint8_t> image);

    const FirmwareTarget target_;
    const bool readsFile_;
    const std::string path_;
    const std::span<const uint8_t> givenImage_;
    UploadProgress progress_;
    std::atomic<Stage> stage_{Stage::Reading};
    std::atomic<int32_t> imageSize_{0};
    ImageCheck refusal_;  // written before stage_ becomes Refused
    std::atomic<bool> ended_{false};
    std::thread worker_;
};

// Upload workers of the whole process that have not returned yet.
int runningUploads();

}  // namespace kweave::core
