// The two workers of a scan and the object that starts and stops them.
#pragma once

#include <QObject>

#include <memory>
#include <thread>

#include "gui_post.h"
#include "scan_session.h"

namespace kweave::scanpage {

// Discovery of both kinds for the session's scan time, then the page's
// buttons come back. A negative scan time asks nobody. Returns 0.
int ScanDeviceThread(std::shared_ptr<ScanSession> session);

// Ticks the progress bar once a second, 0..N, and after each tick adds the
// devices found since the last one to the lists and updates the counters.
// Rows already shown are never revisited, so the lists keep arrival order.
// Returns 0.
int ScanProgressThread(std::shared_ptr<ScanSession> session);

// Owns the workers of the page's scans.
//
// Closing the page during a scan must neither wait for discovery (it runs
// for the whole scan time and cannot be interrupted) nor let a worker touch
// the dead page. So the destructor releases the session (see ScanSession),
// joins the progress worker, which wakes from its pause at once, and hands
// the discovery worker to a process-wide keeper that joins it later
// (awaitDetachedScans, and at the latest when the process ends).
class ScanWorkers {
public:
    ScanWorkers(QObject& context, ScanView& view);
    ~ScanWorkers();

    ScanWorkers(const ScanWorkers&) = delete;
    ScanWorkers& operator=(const ScanWorkers&) = delete;

    // Starts both workers. Changes still queued from an earlier scan are
    // dropped; its progress worker is stopped. The caller makes sure the
    // earlier discovery is over (the page keeps Start Scan disabled until
    // then); should it still run, this waits for it, since two discoveries
    // must never share the device link.
    void start(int seconds);

private:
    void stopWorkers(bool waitForDiscovery);

    QObject& context_;
    ScanView& view_;
    ui::WorkerToken token_;
    std::shared_ptr<ScanSession> session_;
    std::thread discovery_;
    std::thread progress_;
};

// Discovery workers whose page has gone: kept here until they end.
void keepUntilDone(std::thread worker);
// Joins every kept worker; returns how many there were.
int awaitDetachedScans();

}  // namespace kweave::scanpage
