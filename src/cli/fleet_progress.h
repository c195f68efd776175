// "reading device 3 of 32" on a terminal while a fleet command works through
// the devices; nothing when standard error is a log or a pipe, or carries
// the diagnostic lines (--verbose).
#pragma once

#include <cstdio>

namespace kweave::cli {

class FleetProgress {
public:
    FleetProgress(std::FILE* stream, const char* verb, int total, bool verbose);
    ~FleetProgress();  // clears the line
    void show(int index);  // 0-based

private:
    std::FILE* stream_;
    const char* verb_;
    int total_;
    bool terminal_;
    bool shown_ = false;
};

}  // namespace kweave::cli
