// One firmware upgrade of a dialog: the firmware job reads the file and
// runs the upload on its own worker; the progress worker watches the job's
// progress and posts the bar, the label and the final message to the GUI
// thread.
//
// The upload may outlive the dialog: a device that keeps answering status
// polls without a result keeps the upload polling, up to the device link's
// commit limit, after the dialog has given up on it. Such a job is handed to
// the keeper of unfinished uploads, which the program awaits before the
// device link shuts down. Everything that touches the dialog runs on the
// progress worker, which the run always stops and joins.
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

#include "firmware_job.h"
#include "gui_post.h"
#include "upgrade_messages.h"
#include "upgrade_timing.h"

namespace kweave::upgrade {

class UpgradeRun {
public:
    // maxDots: the longest row of dots while the device writes the firmware.
    UpgradeRun(QWidget& dialog, QProgressBar& bar, QLabel& label, int maxDots);
    // Stops watching and joins the progress worker; an upload still running
    // goes to the keeper of unfinished uploads.
    ~UpgradeRun();
    UpgradeRun(const UpgradeRun&) = delete;
    UpgradeRun& operator=(const UpgradeRun&) = delete;

    // Starts an upgrade of the file at path; does nothing unless idle().
    void start(const QString& path, const core::FirmwareTarget& target);

    // From start() until the operator has seen the final message.
    bool running() const { return running_; }
    // Until the upload worker has returned; usually ends with running().
    bool uploading() const { return uploading_; }
    bool idle() const { return !running_ && !uploading_; }

    // Called on the GUI thread whenever running() or uploading() changes.
    void setOnStateChanged(std::function<void()> callback) { onStateChanged_ = std::move(callback); }

private:
    void progressWorker(uint64_t generation, const core::FirmwareJob& job, const QString& path, UpgradeTiming timing);
    void watchProgress(uint64_t generation, const core::FirmwareJob& job, const UpgradeTiming& timing);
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
    std::unique_ptr<core::FirmwareJob> job_;
    std::thread progressThread_;
};

}  // namespace kweave::upgrade
