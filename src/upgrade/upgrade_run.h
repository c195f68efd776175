// One firmware upgrade of a dialog: the upload worker reads the file and
// runs the upload; the progress worker watches the upload's progress and
// posts the bar, the label and the final message to the GUI thread.
//
// The upload worker shares only the job (path, image, progress) with the
// rest, so it may outlive the dialog: a device that keeps answering status
// polls without a result keeps the upload polling, up to the device link's
// commit limit, after the dialog has given up on it. Everything that touches the dialog
// runs on the progress worker, which the run always stops and joins.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "devicelink.h"
#include "gui_post.h"
#include "upgrade_messages.h"
#include "upgrade_timing.h"

namespace kweave::upgrade {

// The upload operation for one file, called on the upload worker with the
// whole image in memory; it writes progress as it goes.
using UploadCall = std::function<void(const uint8_t* image, int size, UploadProgress* progress)>;

struct UploadJob;

class UpgradeRun {
public:
    // maxDots: the longest row of dots while the device writes the firmware.
    UpgradeRun(QWidget& dialog, QProgressBar& bar, QLabel& label, int maxDots);
    // Stops watching and joins the progress worker; an upload still running
    // is left to finish on its own.
    ~UpgradeRun();
    UpgradeRun(const UpgradeRun&) = delete;
    UpgradeRun& operator=(const UpgradeRun&) = delete;

    // Starts an upgrade of the file at path; does nothing unless idle().
    void start(const QString& path, UploadCall upload);

    // From start() until the operator has seen the final message.
    bool running() const { return running_; }
    // Until the upload worker has returned; usually ends with running().
    bool uploading() const { return uploading_; }
    bool idle() const { return !running_ && !uploading_; }

    // Called on the GUI thread whenever running() or uploading() changes.
    void setOnStateChanged(std::function<void()> callback) { onStateChanged_ = std::move(callback); }

private:
    void progressWorker(uint64_t generation, std::shared_ptr<UploadJob> job, UpgradeTiming timing);
    void watchProgress(uint64_t generation, UploadJob& job, const UpgradeTiming& timing);
    // Sleeps about ms on the progress worker; false once the run is stopping.
    bool workerSleep(int ms) const;
    void post(uint64_t generation, std::function<void()> change);

    // GUI thread.
    void showFinal(const UpgradeOutcome& outcome);
    void showFileProblem(const QString& message);
    void endRun();
    void uploadEnded();
    void changed();

    QWidget& dialog_;
    QProgressBar& bar_;
    QLabel& label_;
    const int maxDots_;
    bool running_ = false;
    bool uploading_ = false;
    std::function<void()> onStateChanged_;

    ui::WorkerToken token_;
    std::atomic<bool> stopping_{false};
    std::shared_ptr<UploadJob> job_;
    std::thread uploadThread_;
    std::thread progressThread_;
};

// Upload workers of the whole process that have not returned yet.
int liveUploadWorkers();

}  // namespace kweave::upgrade
