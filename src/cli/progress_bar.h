// Upload progress for a person watching: on a terminal one line redrawn in
// place, elsewhere (a log, a pipe) a plain line every tenth of the image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kweave::cli {

class ProgressBar {
public:
    // linePrefix goes before each plain line, so a log of several devices
    // under way at once says whose line it is.
    ProgressBar(std::FILE* stream, bool terminal, int64_t total, std::string linePrefix = {});

    // done: bytes the device has accepted; writing: the image is complete
    // and the device is writing it to flash.
    void update(int64_t done, bool writing);
    // Ends the redrawn line so later messages start on a fresh one.
    void finish();

private:
    void draw(const std::string& text);

    std::FILE* stream_;
    bool terminal_;
    int64_t total_;
    std::string linePrefix_;
    std::string shown_;   // terminal: the line on screen
    int lastTenth_ = -1;  // plain: the last tenth reported
    bool writingShown_ = false;
};

// "[#########-----------]  45%  7.2 / 16.0 MiB"
std::string progressLine(int64_t done, int64_t total, bool writing);

}  // namespace kweave::cli
