/*
 * Draws a single "verb device N of M" line using a carriage return and erase-to-end-of-line, but
 * only on a terminal without --verbose. The destructor erases the line again.
 */
#include "fleet_progress.h"

#include "text_table.h"

namespace kweave::cli {

FleetProgress::FleetProgress(std::FILE* stream, const char* verb, int total, bool verbose)
    : stream_(stream), verb_(verb), total_(total), terminal_(!verbose && isTerminal(stream)) {}

FleetProgress::~FleetProgress() {
    // shownIndex_ stays -1 if nothing was ever drawn, so a log or pipe never receives the escape
    // codes.
    if (shownIndex_ < 0) return;
    std::fputs("\r\x1b[K", stream_);  // back to the start, line cleared
    std::fflush(stream_);
}

void FleetProgress::show(int index) {
    if (!terminal_) return;
    const std::lock_guard lock(mutex_);
    if (index <= shownIndex_) return;
    std::fprintf(stream_, "\r%s device %d of %d\x1b[K", verb_, index + 1, total_);
    std::fflush(stream_);
    shownIndex_ = index;
}

}  // namespace kweave::cli
