// The one way the window runs work off the GUI thread.
//
// A BackgroundTask owns one thread at a time. The work it runs gets a
// TaskContext: a stop token to check between device exchanges, a pause that
// ends early once stop is requested, and post(), which carries a change to
// the GUI thread. The work never touches a widget itself.
//
// A posted change runs on the owner's (GUI) thread unless, by the time it is
// delivered, the task has been asked to stop, has been started again, has
// been destroyed or handed over, or the owner object is gone. The end of the
// work is reported the same way, to the continuation given to start(); it
// runs after the thread has returned and been joined, for a stopped task too,
// so "wait for it" is written as "continue when it ends" and never as a
// nested event loop.
//
// Destroying a task stops it and joins its thread, so a page's tasks go with
// the page and nothing reaches it afterwards. Work that cannot be cut short
// (a scan's discovery) is handed to a TaskHost instead, which lives longer.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace kweave {
struct LinkContext;
}

namespace kweave::ui {

class TaskHost;

namespace detail {
struct TaskRun;
struct TaskThread;
}  // namespace detail

// What the work sees of its task. Copies share the same run.
class TaskContext {
public:
    bool stopRequested() const;
    std::stop_token stopToken() const;
    // The stop as the core's loops ask for it: true while the work may go on.
    std::function<bool()> keepGoing() const;
    // Waits for duration, or less once stop is requested; true when the
    // whole duration passed.
    bool pause(std::chrono::milliseconds duration) const;
    // Queues change for the owner's thread (see above for when it is dropped).
    void post(std::function<void()> change) const;

private:
    friend class BackgroundTask;
    explicit TaskContext(std::shared_ptr<detail::TaskRun> run) : run_(std::move(run)) {}
    std::shared_ptr<detail::TaskRun> run_;
};

class BackgroundTask {
public:
    using Work = std::function<void(const TaskContext& task)>;

    // owner: the object changes are posted to, living on the GUI thread; it
    // must outlive the task (make the task a member of the owner).
    explicit BackgroundTask(QObject& owner);
    // Requests stop and joins the thread; nothing is delivered afterwards.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // GUI thread. Runs work on a new thread that talks to the default device
    // link; onEnded, when given, runs on the GUI thread once the work has
    // returned. An earlier run still going is stopped and left to end on
    // its own (a device exchange in flight is not cut off); none of its
    // changes, nor its end, is delivered any more, and its thread is joined
    // when it returns. Nothing here waits.
    void start(Work work, std::function<void()> onEnded = {});
    // The same on another device link: the thread works inside it.
    void start(LinkContext& link, Work work, std::function<void()> onEnded = {});

    // Work that ends with the change that shows its result.
    using ResultWork = std::function<std::function<void()>(const TaskContext& task)>;
    // GUI thread. Runs work like start(); the change it returns runs on the
    // GUI thread once the work has returned (running() is false by then),
    // unless stop was requested meanwhile.
    void startForResult(ResultWork work);

    // GUI thread. The work sees the stop at its next check; none of its
    // changes runs from now on. Its end is still reported.
    void requestStop();

    // GUI thread: from start() until the end has been reported.
    bool running() const;
    // The current run's work has returned (or there is none).
    bool finished() const;

    // Stops every run and waits for its thread: for work that sees the stop
    // at once. Nothing is delivered afterwards.
    void stopAndWait();

    // Hands every thread still going over to host, which keeps it until it
    // returns. Nothing more of it is delivered here; the task is idle after.
    // Handing over does not stop the work.
    void handOver(TaskHost& host);

private:
    // GUI thread: a run's thread has returned.
    void ended(const std::shared_ptr<detail::TaskRun>& run);

    QObject& owner_;
    std::unique_ptr<detail::TaskThread> current_;
    // Earlier runs that were stopped and have not returned yet.
    std::vector<std::unique_ptr<detail::TaskThread>> retiring_;
};

}  // namespace kweave::ui
