// "reading device 3 of 32" on a terminal while a fleet command works through
// the devices; nothing when standard error is a log or a pipe, or carries
// the diagnostic lines (--verbose). The devices' workers call show() from
// their own threads.
#pragma once

#include <cstdio>
#include <mutex>

namespace kweave::cli {

class FleetProgress {
public:
    FleetProgress(std::FILE* stream, const char* verb, int total, bool verbose);
    ~FleetProgress();  // clears the line
    // 0-based; devices start in order, so a lower index than the one shown
    // (a worker that was slower to get here) changes nothing.
    void show(int index);

private:
    std::FILE* stream_;
    const char* verb_;
    int total_;
    bool terminal_;
    std::mutex mutex_;
    int shownIndex_ = -1;  // guarded by mutex_
};

}  // namespace kweave::cli
