#include "background_task.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "gui_post.h"
#include "link_context.h"
#include "stoppable_sleep.h"
#include "task_host.h"

namespace kweave::ui {

namespace detail {

// One run of a task: shared by its thread, the changes it posts and the task
// that started it.
struct TaskRun {
    explicit TaskRun(QObject& owner) : owner(&owner) {}

    // Posts to the owner, unless the task has let go of the run: a run
    // handed over may outlive its owner, and posting to an object that is
    // gone is not allowed. Letting go takes the same lock, so no post is
    // under way to an owner about to go.
    void postToOwner(std::function<void()> change) {
        std::lock_guard lock(ownerMutex);
        if (owner) postToGui(owner, std::move(change));
    }
    void letGo() {
        std::lock_guard lock(ownerMutex);
        owner = nullptr;
    }

    std::mutex ownerMutex;
    QObject* owner;
    std::stop_source stop;
    // GUI thread only. current: the run's changes and its end are still
    // wanted. attached: the task still holds the run's thread and joins it
    // when it returns.
    bool current = true;
    bool attached = true;
    std::function<void()> onEnded;  // GUI thread only

    // The work has returned.
    std::atomic<bool> returned{false};
    // Who hears of the end: the task, unless a host took the run over
    // before it ended. Whoever comes second under the lock acts.
    std::mutex endMutex;
    bool ended = false;
    std::function<void()> endHook;
};

// The thread of one run. Destroying it waits for the thread.
struct TaskThread {
    std::shared_ptr<TaskRun> run;
    std::thread thread;

    ~TaskThread() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace detail

bool TaskContext::stopRequested() const { return run_->stop.stop_requested(); }

std::stop_token TaskContext::stopToken() const { return run_->stop.get_token(); }

std::function<bool()> TaskContext::keepGoing() const {
    return [token = run_->stop.get_token()] { return !token.stop_requested(); };
}

bool TaskContext::pause(std::chrono::milliseconds duration) const {
    return core::sleepUnlessStopped(duration, run_->stop.get_token());
}

void TaskContext::post(std::function<void()> change) const {
    if (!change) return;
    run_->postToOwner([run = run_, change = std::move(change)] {
        if (run->current && !run->stop.stop_requested()) change();
    });
}

BackgroundTask::BackgroundTask(QObject& owner) : owner_(owner) {}

BackgroundTask::~BackgroundTask() { stopAndWait(); }

void BackgroundTask::start(Work work, std::function<void()> onEnded) {
    start(defaultLinkContext(), std::move(work), std::move(onEnded));
}

void BackgroundTask::start(LinkContext& link, Work work, std::function<void()> onEnded) {
    if (current_) {
        requestStop();
        current_->run->current = false;
        retiring_.push_back(std::move(current_));
    }
    auto run = std::make_shared<detail::TaskRun>(owner_);
    run->onEnded = std::move(onEnded);
    current_ = std::make_unique<detail::TaskThread>();
    current_->run = run;
    current_->thread = std::thread([run, work = std::move(work), link = &link, task = this] {
        {
            // The thread is given its link; it never falls back on one.
            LinkContextScope scope(link);
            work(TaskContext(run));
        }
        run->returned.store(true);
        std::function<void()> hook;
        {
            std::lock_guard lock(run->endMutex);
            run->ended = true;
            hook = run->endHook;
        }
        if (hook) {
            hook();
            return;
        }
        // Queued after every change of the run, so it comes last. The task
        // is only reached while it still holds the run, which it stops doing
        // (on the GUI thread) before it goes away.
        run->postToOwner([run, task] {
            if (run->attached) task->ended(run);
        });
    });
}

void BackgroundTask::startForResult(ResultWork work) {
    struct Result {
        std::stop_token stop;
        std::function<void()> show;
    };
    // Written by the work, read once its thread has been joined.
    auto result = std::make_shared<Result>();
    start(
        [work = std::move(work), result](const TaskContext& task) {
            result->stop = task.stopToken();
            result->show = work(task);
        },
        [result] {
            if (result->show && !result->stop.stop_requested()) result->show();
        });
}

void BackgroundTask::ended(const std::shared_ptr<detail::TaskRun>& run) {
    run->attached = false;
    if (current_ && current_->run == run) {
        // The thread has nothing left to do but return.
        current_.reset();
        std::function<void()> onEnded = std::move(run->onEnded);
        if (run->current && onEnded) onEnded();
        return;
    }
    std::erase_if(retiring_, [&run](const std::unique_ptr<detail::TaskThread>& t) { return t->run == run; });
}

void BackgroundTask::requestStop() {
    if (current_) current_->run->stop.request_stop();
}

bool BackgroundTask::running() const { return current_ != nullptr; }

bool BackgroundTask::finished() const { return !current_ || current_->run->returned.load(); }

void BackgroundTask::stopAndWait() {
    if (current_) retiring_.push_back(std::move(current_));
    for (const auto& thread : retiring_) {
        thread->run->current = false;
        thread->run->attached = false;
        thread->run->letGo();
        thread->run->stop.request_stop();
    }
    retiring_.clear();
}

void BackgroundTask::handOver(TaskHost& host) {
    if (current_) retiring_.push_back(std::move(current_));
    for (auto& owned : retiring_) {
        std::shared_ptr<detail::TaskThread> thread(std::move(owned));
        const std::shared_ptr<detail::TaskRun> run = thread->run;
        run->current = false;
        run->attached = false;
        run->letGo();
        {
            std::lock_guard lock(run->endMutex);
            if (!run->ended) run->endHook = host.endNotice();
        }
        host.keepEntry({[run] { return run->returned.load(); }, std::move(thread)});
    }
    retiring_.clear();
}

}  // namespace kweave::ui
