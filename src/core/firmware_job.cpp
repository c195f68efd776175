/*
 * Runs each firmware upload on a worker thread of its own job and publishes the progress through
 * atomics. Each constructor counts the job in the process-wide counter and starts the worker. run
 * reads the file when there is one, then uploads, then uncounts the job and sets ended_. The
 * counter therefore falls before ended() turns true.
 */
#include "firmware_job.h"

namespace kweave::core {

namespace {

std::atomic<int> g_runningUploads{0};

}  // namespace

int uploadFirmware(const FirmwareTarget& target, std::span<const uint8_t> image, UploadProgress* progress) {
    const uint8_t* address = target.address.data();
    const int size = static_cast<int>(image.size());
    // FirmwareRx picks the receiver call; any other type goes to the transmitter call, with the
    // type passed on.
    if (target.firmwareType == FirmwareRx) return IptvRxUploadFirmware(address, image.data(), size, 1, progress);
    return IptvTxUploadFirmware(address, target.firmwareType, image.data(), size, 1, progress);
}

int runningUploads() { return g_runningUploads.load(); }

FirmwareJob::FirmwareJob(const FirmwareTarget& target, std::string path)
    : target_(target), readsFile_(true), path_(std::move(path)) {
    ++g_runningUploads;
    worker_ = std::thread([this] { run(); });
}

FirmwareJob::FirmwareJob(const FirmwareTarget& target, std::span<const uint8_t> image)
    : target_(target), readsFile_(false), givenImage_(image) {
    ++g_runningUploads;
    worker_ = std::thread([this] { run(); });
}

FirmwareJob::~FirmwareJob() { wait(); }

void FirmwareJob::wait() {
    if (worker_.joinable()) worker_.join();
}

void FirmwareJob::run() {
    if (readsFile_) {
        std::vector<uint8_t> image;
        refusal_ = readFirmwareImage(path_, image);
        // A failed read still goes through upload, which then stores Refused instead of sending.
        upload(image);
    } else {
        upload(givenImage_);
    }
    --g_runningUploads;
    ended_.store(true);
}

void FirmwareJob::upload(std::span<const uint8_t> image) {
    // An empty image is refused here too, whoever read it: nothing is sent.
    if (refusal_.ok() && image.empty()) refusal_ = {ImageProblem::Empty, {}};
    if (!refusal_.ok()) {
        stage_.store(Stage::Refused);
        return;
    }
    // Size and progress are stored before Uploading, so a watcher that sees Uploading reads valid
    // values.
    imageSize_.store(static_cast<int32_t>(image.size()));
    progress_.offset.store(0);
    progress_.uploadStatus.store(UploadSending);
    stage_.store(Stage::Uploading);
    uploadFirmware(target_, image, &progress_);
}

}  // namespace kweave::core
