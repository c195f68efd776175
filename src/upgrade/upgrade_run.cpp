#include "upgrade_run.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <vector>

#include "firmware_file.h"

namespace kweave::upgrade {

namespace {

std::atomic<int> g_liveUploadWorkers{0};

enum class Stage { Reading, Uploading, ReadFailed };

constexpr int kSleepSliceMs = 20;

}  // namespace

// What the upload worker shares; it lives as long as its last user.
struct UploadJob {
    QString path;
    UploadCall upload;
    UploadProgress progress;
    std::atomic<Stage> stage{Stage::Reading};
    std::atomic<int32_t> fileSize{0};
    QString readError;  // written before stage becomes ReadFailed
    std::atomic<bool> ended{false};
};

namespace {

void uploadWorker(const std::shared_ptr<UploadJob>& job) {
    {
        std::vector<uint8_t> image;
        QString error;
        if (!readFirmwareImage(job->path, image, error)) {
            job->readError = error;
            job->stage.store(Stage::ReadFailed);
        } else {
            job->fileSize.store(static_cast<int32_t>(image.size()));
            job->progress.offset.store(0);
            job->progress.uploadStatus.store(UploadSending);
            job->stage.store(Stage::Uploading);
            job->upload(image.data(), static_cast<int>(image.size()), &job->progress);
        }
    }
    job->ended.store(true);
    --g_liveUploadWorkers;
}

}  // namespace

int liveUploadWorkers() { return g_liveUploadWorkers.load(); }

UpgradeRun::UpgradeRun(QWidget& dialog, QProgressBar& bar, QLabel& label, int maxDots)
    : dialog_(dialog), bar_(bar), label_(label), maxDots_(maxDots) {}

UpgradeRun::~UpgradeRun() {
    token_.bump();
    stopping_.store(true);
    if (progressThread_.joinable())
        progressThread_.join();
    if (uploadThread_.joinable()) {
        if (job_ && job_->ended.load())
            uploadThread_.join();
        else
            uploadThread_.detach();  // it holds the job, never the dialog
    }
}

void UpgradeRun::start(const QString& path, UploadCall upload) {
    if (!idle())
        return;
    auto job = std::make_shared<UploadJob>();
    job->path = path;
    job->upload = std::move(upload);
    job_ = job;
    running_ = uploading_ = true;
    changed();
    const uint64_t generation = token_.bump();
    ++g_liveUploadWorkers;
    uploadThread_ = std::thread([job] { uploadWorker(job); });
    progressThread_ = std::thread(
        [this, generation, job, timing = upgradeTiming()] { progressWorker(generation, job, timing); });
}

void UpgradeRun::post(uint64_t generation, std::function<void()> change) {
    ui::postToGui(&dialog_, token_, generation, std::move(change));
}

bool UpgradeRun::workerSleep(int ms) const {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_.load()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return true;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kSleepSliceMs)));
    }
    return false;
}

void UpgradeRun::progressWorker(uint64_t generation, std::shared_ptr<UploadJob> job, UpgradeTiming timing) {
    // The file is read first; its size sets the bar's range.
    while (job->stage.load() == Stage::Reading) {
        if (!workerSleep(kSleepSliceMs))
            return;
    }
    if (job->stage.load() == Stage::ReadFailed)
        post(generation, [this, message = job->readError] { showFileProblem(message); });
    else
        watchProgress(generation, *job, timing);
    // The final message is on its way; the upload returns right after it,
    // unless its device keeps polling with a status without a message.
    while (!job->ended.load()) {
        if (!workerSleep(timing.progressPollMs))
            return;
    }
    post(generation, [this] { uploadEnded(); });
}

void UpgradeRun::watchProgress(uint64_t generation, UploadJob& job, const UpgradeTiming& timing) {
    using Clock = std::chrono::steady_clock;
    const int32_t fileSize = job.fileSize.load();
    // Qt draws a bar with an empty range as busy; an empty file shows empty.
    post(generation, [this, fileSize] {
        bar_.setRange(0, std::max(fileSize, 1));
        bar_.setValue(0);
    });
    int dotCount = 0;
    int32_t seenOffset = -1;
    int32_t seenStatus = -1;
    auto lastChange = Clock::now();
    for (;;) {
        // Read before the status: once the upload has returned, the status
        // read next is its last one.
        const bool uploadReturned = job.ended.load();
        const int32_t offset = job.progress.offset.load();
        const int32_t status = job.progress.uploadStatus.load();
        if (offset != seenOffset || status != seenStatus) {
            seenOffset = offset;
            seenStatus = status;
            lastChange = Clock::now();
        }
        if (const auto outcome = upgradeOutcome(status)) {
            post(generation, [this, offset, outcome = *outcome] {
                bar_.setValue(offset);
                showFinal(outcome);
            });
            return;
        }
        if (uploadReturned) {
            // No result will come: the upload gave up waiting for one.
            post(generation, [this, outcome = unfinishedOutcome(status)] { showFinal(outcome); });
            return;
        }
        // The watchdog covers every status, sending and writing included.
        if (Clock::now() - lastChange >= std::chrono::milliseconds(timing.stallLimitMs)) {
            post(generation, [this, outcome = stalledOutcome(status)] { showFinal(outcome); });
            return;
        }
        QString text;
        if (status == UploadSending) {
            text = uploadingText(offset);
        } else if (status == UploadWriting) {
            text = upgradingText(dotCount);
            dotCount = dotCount >= maxDots_ ? 0 : dotCount + 1;
        }
        post(generation, [this, offset, text] {
            bar_.setValue(offset);
            if (!text.isNull())
                label_.setText(text);
        });
        if (!workerSleep(timing.progressPollMs))
            return;
    }
}

void UpgradeRun::showFinal(const UpgradeOutcome& outcome) {
    QPointer<QWidget> alive(&dialog_);
    showOutcome(outcome);
    if (alive)
        endRun();
}

void UpgradeRun::showFileProblem(const QString& message) {
    QPointer<QWidget> alive(&dialog_);
    showUpgradeWarning(&dialog_, message);
    if (alive)
        endRun();
}

void UpgradeRun::endRun() {
    bar_.setValue(0);
    label_.clear();
    running_ = false;
    changed();
}

void UpgradeRun::uploadEnded() {
    // Both workers are past their last step: the upload returned, and
    // posting this was the progress worker's.
    if (progressThread_.joinable())
        progressThread_.join();
    if (uploadThread_.joinable())
        uploadThread_.join();
    job_.reset();
    uploading_ = false;
    changed();
}

void UpgradeRun::changed() {
    if (onStateChanged_)
        onStateChanged_();
}

}  // namespace kweave::upgrade
