#include "upgrade_run.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <vector>

#include "firmware_file.h"
#include "stoppable_sleep.h"
#include "unfinished_uploads.h"

namespace kweave::upgrade {

namespace {

constexpr int kSleepSliceMs = 20;

}  // namespace

UpgradeRun::UpgradeRun(QWidget& dialog, QProgressBar& bar, QLabel& label, int maxDots)
    : dialog_(dialog), bar_(bar), label_(label), maxDots_(maxDots) {}

UpgradeRun::~UpgradeRun() {
    token_.bump();
    stopping_.store(true);
    if (progressThread_.joinable())
        progressThread_.join();
    // It holds the device link, never the dialog; the program waits for it.
    if (job_)
        core::keepUntilUploaded(std::move(job_));
}

void UpgradeRun::start(const QString& path, const core::FirmwareTarget& target) {
    if (!idle())
        return;
    job_ = std::make_unique<core::FirmwareJob>(target, localPath(path));
    running_ = uploading_ = true;
    changed();
    const uint64_t generation = token_.bump();
    progressThread_ = std::thread([this, generation, job = job_.get(), path, timing = upgradeTiming()] {
        progressWorker(generation, *job, path, timing);
    });
}

void UpgradeRun::post(uint64_t generation, std::function<void()> change) {
    ui::postToGui(&dialog_, token_, generation, std::move(change));
}

bool UpgradeRun::workerSleep(int ms) const {
    return core::sleepUnlessStopped(std::chrono::milliseconds(ms), [this] { return !stopping_.load(); },
                                    std::chrono::milliseconds(kSleepSliceMs));
}

void UpgradeRun::progressWorker(uint64_t generation, const core::FirmwareJob& job, const QString& path,
                                UpgradeTiming timing) {
    using Stage = core::FirmwareJob::Stage;
    // The file is read first; its size sets the bar's range.
    while (job.stage() == Stage::Reading) {
        if (!workerSleep(kSleepSliceMs))
            return;
    }
    if (job.stage() == Stage::Refused)
        post(generation, [this, message = imageProblemMessage(job.refusal(), path)] { showFileProblem(message); });
    else
        watchProgress(generation, job, timing);
    // The final message is on its way; the upload returns right after it,
    // unless its device keeps polling with a status without a message.
    while (!job.ended()) {
        if (!workerSleep(timing.progressPollMs))
            return;
    }
    post(generation, [this] { uploadEnded(); });
}

void UpgradeRun::watchProgress(uint64_t generation, const core::FirmwareJob& job, const UpgradeTiming& timing) {
    using Clock = std::chrono::steady_clock;
    const int32_t fileSize = job.imageSize();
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
        const bool uploadReturned = job.ended();
        const int32_t offset = job.offset();
        const int32_t status = job.uploadStatus();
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
    job_.reset();
    uploading_ = false;
    changed();
}

void UpgradeRun::changed() {
    if (onStateChanged_)
        onStateChanged_();
}

}  // namespace kweave::upgrade
