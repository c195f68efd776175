// What the output code needs to know of the terminal it draws on, to redraw
// lines in place without the screen wrapping or scrolling them away.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kweave::cli {

struct ScreenSize {
    size_t columns = 0;  // 0: unknown
    size_t rows = 0;     // 0: unknown
};

ScreenSize screenSize(std::FILE* stream);

// The line cut so it fits in columns - 1 (the last column stays free: a
// line reaching it would wrap). columns 0 leaves the line as it is.
std::string cutToWidth(const std::string& line, size_t columns);

}  // namespace kweave::cli
