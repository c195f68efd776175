// The two tasks of a scan and the object that starts and stops them.
#pragma once

#include <QObject>

#include "background_task.h"
#include "scan_view.h"
#include "task_host.h"

namespace kweave::scanpage {

// Discovery of both kinds for the scan time (seconds; a negative time asks
// nobody), then the page's buttons come back.
void discoverDevices(const ui::TaskContext& task, ScanView& view, int seconds);

// Ticks the progress bar once a second, 0..N, and after each tick adds the
// devices found since the last one to the lists and updates the counters.
// Rows already shown are never revisited, so the lists keep arrival order.
void showScanProgress(const ui::TaskContext& task, ScanView& view, int seconds);

// Owns the tasks of the page's scans.
//
// Closing the page during a scan must neither wait for discovery (it runs
// for the whole scan time and cannot be interrupted) nor let a task touch
// the dead page. So the destructor stops the progress task, which wakes from
// its pause at once, and hands discovery over to the task host, which keeps
// it until it ends; nothing of either reaches the page afterwards.
class ScanTasks {
public:
    // context: the page's QObject, on the GUI thread; view: what the tasks
    // change there. host: see above; without one, the destructor waits for
    // discovery.
    ScanTasks(QObject& context, ScanView& view, ui::TaskHost* host);
    ~ScanTasks();

    ScanTasks(const ScanTasks&) = delete;
    ScanTasks& operator=(const ScanTasks&) = delete;

    // Starts both tasks. Changes still queued from an earlier scan are
    // dropped. The caller makes sure the earlier discovery is over (the page
    // keeps Start Scan disabled until then); two discoveries never run at
    // once on the device link in any case.
    void start(int seconds);

private:
    ScanView& view_;
    ui::TaskHost* host_;
    ui::BackgroundTask discovery_;
    ui::BackgroundTask progress_;
};

}  // namespace kweave::scanpage
