// What one scan's two workers share with the page that started them.
//
// The page may go away while a scan runs (the operator closes the window).
// Discovery cannot be interrupted, so its worker may outlive the page; it
// holds the session, never the page. The page releases the session before
// it dies, under the session's lock: from then on post() drops every change
// and pause() returns at once, so no worker reaches the page again. Changes
// posted before the release are queued on the page and die with it.
#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "gui_post.h"
#include "scan_view.h"

namespace kweave::scanpage {

class ScanSession {
public:
    // context: the page's QObject, on the GUI thread; token and generation
    // tell this scan's changes from those of a later scan.
    ScanSession(QObject& context, ScanView& view, const ui::WorkerToken& token, uint64_t generation, int seconds);

    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // The scan time in seconds (0 already made 1; may be negative).
    int seconds() const { return seconds_; }

    // Queues change for the GUI thread. It runs there unless the session
    // has been released or a newer scan has started by then.
    void post(std::function<void(ScanView&)> change);

    // Waits for the duration or until the session is released; false when
    // released.
    bool pause(std::chrono::milliseconds duration);

    // The page lets go: no change is posted after this returns.
    void release();
    bool released() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    QObject* context_;
    ScanView* view_;
    const ui::WorkerToken* token_;
    uint64_t generation_;
    int seconds_;
};

}  // namespace kweave::scanpage
