// One firmware upgrade of a dialog: the firmware job reads the file and
// runs the upload on its own worker; the progress task watches the job's
// progress and posts the bar, the label and the final message to the GUI
// thread.
//
// The upload may outlive the dialog: a device that keeps answering status
// polls without a result keeps the upload polling, up to the device link's
// commit limit, after the dialog has given up on it. Such a job goes to the
// task host, which the program joins before the device link shuts down.
// Everything that touches the dialog runs on the progress task, which the
// run always stops and joins.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "background_task.h"
#include "firmware_job.h"
#include "task_host.h"
#include "upgrade_messages.h"
#include "upgrade_timing.h"

namespace kweave::upgrade {

class UpgradeRun {
public:
    // maxDots: the longest row of dots while the device writes the firmware.
    // host keeps an upload the run leaves behind; without one, the run
    // waits for it when it is destroyed.
    UpgradeRun(QWidget& dialog, QProgressBar& bar, QLabel& label, int maxDots, ui::TaskHost* host);
    // Stops watching and joins the progress task; an upload still running
    // goes to the host.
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
    // Progress task.
    void watchJob(const ui::TaskContext& task, const core::FirmwareJob& job, const QString& path,
                  const UpgradeTiming& timing);
    void watchProgress(const ui::TaskContext& task, const core::FirmwareJob& job, const UpgradeTiming& timing);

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
    ui::TaskHost* host_;
    bool running_ = false;
    bool uploading_ = false;
    std::function<void()> onStateChanged_;

    std::unique_ptr<core::FirmwareJob> job_;
    // Declared after the job: destroyed before it.
    ui::BackgroundTask progress_;
};

}  // namespace kweave::upgrade
