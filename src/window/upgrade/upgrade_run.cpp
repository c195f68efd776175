#include "upgrade_run.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

#include "firmware_file.h"

namespace kweave::upgrade {

namespace {

constexpr auto kReadingPoll = std::chrono::milliseconds(20);

}  // namespace

UpgradeRun::UpgradeRun(QWidget& dialog, QProgressBar& bar, QLabel& label, int maxDots, ui::TaskHost* host)
    : dialog_(dialog), bar_(bar), label_(label), maxDots_(maxDots), host_(host), progress_(dialog) {}

UpgradeRun::~UpgradeRun() {
    // The progress task watches the job: it goes first.
    progress_.stopAndWait();
    // The upload holds the device link, never the dialog.
    if (job_ && host_) host_->keep(std::move(job_));
}

void UpgradeRun::start(const QString& path, const core::FirmwareTarget& target) {
    if (!idle()) return;
    job_ = std::make_unique<core::FirmwareJob>(target, localPath(path));
    running_ = uploading_ = true;
    changed();
    progress_.start([this, job = job_.get(), path,
                     timing = upgradeTiming()](const ui::TaskContext& task) { watchJob(task, *job, path, timing); },
                    // The upload has returned, or the run is being destroyed.
                    [this] { uploadEnded(); });
}

void UpgradeRun::watchJob(const ui::TaskContext& task, const core::FirmwareJob& job, const QString& path,
                          const UpgradeTiming& timing) {
    using Stage = core::FirmwareJob::Stage;
    // The file is read first; its size sets the bar's range.
    while (job.stage() == Stage::Reading) {
        if (!task.pause(kReadingPoll)) return;
    }
    if (job.stage() == Stage::Refused)
        task.post([this, message = imageProblemMessage(job.refusal(), path)] { showFileProblem(message); });
    else watchProgress(task, job, timing);
    // The final message is on its way; the upload returns right after it,
    // unless its device keeps polling with a status without a message.
    while (!job.ended()) {
        if (!task.pause(std::chrono::milliseconds(timing.progressPollMs))) return;
    }
}

void UpgradeRun::watchProgress(const ui::TaskContext& task, const core::FirmwareJob& job, const UpgradeTiming& timing) {
    using Clock = std::chrono::steady_clock;
    const int32_t fileSize = job.imageSize();
    // Qt draws a bar with an empty range as busy; an empty file shows empty.
    task.post([this, fileSize] {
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
            task.post([this, offset, outcome = *outcome] {
                bar_.setValue(offset);
                showFinal(outcome);
            });
            return;
        }
        if (uploadReturned) {
            // No result will come: the upload gave up waiting for one.
            task.post([this, outcome = unfinishedOutcome(status)] { showFinal(outcome); });
            return;
        }
        // The watchdog covers every status, sending and writing included.
        if (Clock::now() - lastChange >= std::chrono::milliseconds(timing.stallLimitMs)) {
            task.post([this, outcome = stalledOutcome(status)] { showFinal(outcome); });
            return;
        }
        QString text;
        if (status == UploadSending) {
            text = uploadingText(offset);
        } else if (status == UploadWriting) {
            text = upgradingText(dotCount);
            dotCount = dotCount >= maxDots_ ? 0 : dotCount + 1;
        }
        task.post([this, offset, text] {
            bar_.setValue(offset);
            if (!text.isNull()) label_.setText(text);
        });
        if (!task.pause(std::chrono::milliseconds(timing.progressPollMs))) return;
    }
}

void UpgradeRun::showFinal(const UpgradeOutcome& outcome) {
    QPointer<QWidget> alive(&dialog_);
    showOutcome(outcome);
    if (alive) endRun();
}

void UpgradeRun::showFileProblem(const QString& message) {
    QPointer<QWidget> alive(&dialog_);
    showUpgradeWarning(&dialog_, message);
    if (alive) endRun();
}

void UpgradeRun::endRun() {
    bar_.setValue(0);
    label_.clear();
    running_ = false;
    changed();
}

void UpgradeRun::uploadEnded() {
    // The upload has returned and the progress task with it.
    job_.reset();
    uploading_ = false;
    changed();
}

void UpgradeRun::changed() {
    if (onStateChanged_) onStateChanged_();
}

}  // namespace kweave::upgrade
