// Keeps work that a page or dialog started and that cannot be cut short (a
// scan's discovery, a firmware upload waiting for its device) after the page
// has gone, until the work ends.
//
// The application owns the one host of the program and joins it before the
// device link shuts down, so no thread is left talking to the link. Whoever
// makes a page that may leave such work behind hands it the host; a page
// without one waits for its work when it is destroyed. GUI thread only.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kweave::ui {

class BackgroundTask;

class TaskHost : public QObject {
    Q_OBJECT

public:
    TaskHost() = default;
    // Waits for whatever is still kept.
    ~TaskHost() override;
    TaskHost(const TaskHost&) = delete;
    TaskHost& operator=(const TaskHost&) = delete;

    // Keeps a job that runs on a thread of its own until job->ended();
    // destroying the job must wait for that thread.
    template <class Job>
    void keep(std::unique_ptr<Job> job) {
        if (!job) return;
        Job* watched = job.get();
        keepEntry({[watched] { return watched->ended(); }, std::shared_ptr<Job>(std::move(job))});
    }

    // Blocks until every piece of work kept here has ended; returns how many
    // pieces there were.
    int joinAll();
    // Pieces of work kept that have not been released yet.
    int kept() const { return static_cast<int>(entries_.size()); }

private:
    friend class BackgroundTask;

    struct Entry {
        std::function<bool()> ended;
        // Destroying the last holder waits for the work.
        std::shared_ptr<void> hold;
    };

    void keepEntry(Entry entry);
    // Called from a kept thread as it returns: the host releases it soon.
    std::function<void()> endNotice();
    // Releases the work that has ended.
    void releaseEnded();

    std::vector<Entry> entries_;
};

}  // namespace kweave::ui
