// Device exchanges of a page or dialog, run off the GUI thread.
//
// A silent device costs about three seconds per exchange, and reading a
// device takes a dozen of them, so the window would freeze for half a minute.
// DeviceWork runs one job at a time on a worker thread; the job only talks to
// the device link (never to widgets) and returns the change that shows its
// results, which is then run on the GUI thread. Stopping the work drops that
// change, asks the job to end at its next step and waits for it while events
// keep flowing, so closing a page never leaves a thread behind.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <span>
#include <thread>

#include "gui_post.h"

namespace kweave::setup {

class DeviceWork {
public:
    using KeepGoing = std::function<bool()>;
    using Apply = std::function<void()>;
    // Runs on the worker; checks keepGoing between exchanges and returns the
    // change to run on the GUI thread (may be empty).
    using Job = std::function<Apply(const KeepGoing& keepGoing)>;

    explicit DeviceWork(QObject& context) : context_(context) {}
    ~DeviceWork();
    DeviceWork(const DeviceWork&) = delete;
    DeviceWork& operator=(const DeviceWork&) = delete;

    // GUI thread. Starts job unless a job is still busy; returns whether it
    // started.
    bool start(Job job);
    // GUI thread: from start() until the job's change has run (or stop()).
    bool busy() const { return busy_; }
    // GUI thread: the job's change will not run; waits for the worker.
    void stop();

private:
    void joinThread();

    QObject& context_;
    ui::WorkerToken token_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> done_{true};
    bool busy_ = false;
    std::thread thread_;
};

// Runs reads in order until keepGoing fails; returns how many answered (0).
int runReads(std::span<const std::function<int()>> reads, const std::function<bool()>& keepGoing);

}  // namespace kweave::setup
