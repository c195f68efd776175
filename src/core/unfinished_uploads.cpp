/*
 * Holds firmware jobs in one process-wide keeper until they end. keep and count drop ended jobs
 * under the mutex. awaitAll takes the whole list out under the lock and destroys it outside, so
 * destroying jobs never holds the lock that new hand-overs need. The keeper's destructor runs
 * awaitAll once more at exit.
 */
#include "unfinished_uploads.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kweave::core {

namespace {

class Keeper {
public:
    // The last resort at exit: a program that never called
    // awaitUnfinishedUploads() still joins its uploads.
    ~Keeper() { awaitAll(); }

    void keep(std::unique_ptr<FirmwareJob> job) {
        const std::lock_guard lock(mutex_);
        releaseEnded();
        // A null job or one already ended is not kept; it is destroyed when job goes out of scope.
        if (job && !job->ended()) jobs_.push_back(std::move(job));
    }

    void awaitAll() {
        std::vector<std::unique_ptr<FirmwareJob>> jobs;
        {
            const std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
        }
        jobs.clear();  // each waits for its worker
    }

    int count() {
        const std::lock_guard lock(mutex_);
        releaseEnded();
        return static_cast<int>(jobs_.size());
    }

private:
    void releaseEnded() {
        std::erase_if(jobs_, [](const std::unique_ptr<FirmwareJob>& job) { return job->ended(); });
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<FirmwareJob>> jobs_;
};

// A function-local static, built on first use and destroyed at program exit.
Keeper& keeper() {
    static Keeper instance;
    return instance;
}

}  // namespace

void keepUntilUploaded(std::unique_ptr<FirmwareJob> job) { keeper().keep(std::move(job)); }

void awaitUnfinishedUploads() { keeper().awaitAll(); }

int keptUploads() { return keeper().count(); }

}  // namespace kweave::core
