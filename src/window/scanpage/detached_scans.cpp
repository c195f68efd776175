// The keeper of discovery workers that outlived their page.
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "scan_workers.h"

namespace kweave::scanpage {
namespace {

class Keeper {
public:
    // The process ends only after its last discovery: that worker still
    // uses the device link, which lives until then. After the sheet closes
    // the transport is down, so each remaining round only waits out its
    // quiet second.
    ~Keeper() { joinAll(); }

    void keep(std::thread worker) {
        std::lock_guard lock(mutex_);
        workers_.push_back(std::move(worker));
    }

    int joinAll() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        for (std::thread& worker : workers)
            worker.join();
        return static_cast<int>(workers.size());
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

Keeper& keeper() {
    static Keeper instance;
    return instance;
}

}  // namespace

void keepUntilDone(std::thread worker) {
    if (worker.joinable())
        keeper().keep(std::move(worker));
}

int awaitDetachedScans() { return keeper().joinAll(); }

}  // namespace kweave::scanpage
