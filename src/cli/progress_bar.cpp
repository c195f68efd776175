/*
 * Reports upload progress in one of two forms chosen by the terminal flag. On a terminal, update
 * builds progressLine's bar and draw rewrites it in place behind a carriage return; finish ends
 * that line. Elsewhere, update prints one plain line each time the percentage reaches a new tenth,
 * and one line when the device starts writing the image.
 */
#include "progress_bar.h"

#include <algorithm>
#include <utility>

namespace kweave::cli {
namespace {

constexpr int kBarWidth = 30;
constexpr double kMiB = 1024.0 * 1024.0;

int percentOf(int64_t done, int64_t total) {
    // An empty or negative total counts as done, so the bar shows full rather than dividing by
    // zero.
    if (total <= 0) return 100;
    return static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
}

}  // namespace

std::string progressLine(int64_t done, int64_t total, bool writing) {
    // Once the device is writing, the bar shows the whole image as sent.
    if (writing) done = total;
    const int percent = percentOf(done, total);
    // For 45% the bar has 45 * 30 / 100 = 13 '#' and 17 '-'.
    const int filled = percent * kBarWidth / 100;
    std::string bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %3d%%  %.1f / %.1f MiB", percent, static_cast<double>(done) / kMiB,
                  static_cast<double>(total) / kMiB);
    bar += numbers;
    if (writing) bar += "  device writing the firmware";
    return bar;
}

ProgressBar::ProgressBar(std::FILE* stream, bool terminal, int64_t total, std::string linePrefix)
    : stream_(stream), terminal_(terminal), total_(total), linePrefix_(std::move(linePrefix)) {}

void ProgressBar::update(int64_t done, bool writing) {
    if (terminal_) {
        draw(progressLine(done, total_, writing));
        return;
    }
    // lastTenth_ starts at -1, so the very first update prints "sent 0%"; a jump from 20% to 50%
    // prints only the 50% line.
    const int tenth = percentOf(writing ? total_ : done, total_) / 10;
    if (tenth > lastTenth_ && !writing) {
        lastTenth_ = tenth;
        std::fprintf(stream_, "%ssent %d%% (%lld of %lld bytes)\n", linePrefix_.c_str(), tenth * 10,
                     static_cast<long long>(done), static_cast<long long>(total_));
        std::fflush(stream_);
    }
    // Printed once, however many writing updates follow.
    if (writing && !writingShown_) {
        writingShown_ = true;
        std::fprintf(stream_, "%simage sent; the device is writing the firmware\n", linePrefix_.c_str());
        std::fflush(stream_);
    }
}

void ProgressBar::draw(const std::string& text) {
    // An unchanged line is not redrawn, which keeps repeated updates from flooding the stream.
    if (text == shown_) return;
    // Pad with spaces so a shorter line leaves nothing of the longer one.
    const size_t pad = shown_.size() > text.size() ? shown_.size() - text.size() : 0;
    std::fprintf(stream_, "\r%s%s", text.c_str(), std::string(pad, ' ').c_str());
    std::fflush(stream_);
    shown_ = text;
}

void ProgressBar::finish() {
    if (terminal_ && !shown_.empty()) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
        shown_.clear();
    }
}

}  // namespace kweave::cli
