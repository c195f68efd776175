/*
 * Asks the platform console layer for the terminal's size in columns and rows. Cuts a UTF-8 line
 * so its width in terminal columns stays below that count.
 */
#include "terminal_screen.h"

#include <string_view>

#include "console.h"
#include "text_table.h"

namespace kweave::cli {

ScreenSize screenSize(std::FILE* stream) {
    const platform::ConsoleSize size = platform::consoleSize(stream);
    return {size.columns, size.rows};
}

std::string cutToWidth(const std::string& line, size_t columns) {
    if (columns == 0) return line;
    size_t shown = 0;
    size_t start = 0;
    while (start < line.size()) {
        size_t next = start + 1;
        while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
        shown += displayWidth(std::string_view(line).substr(start, next - start));
        // Stops before the character that would reach the last column: with 10 columns, nine
        // one-wide characters are kept, since the tenth makes shown equal 10.
        if (shown >= columns) return line.substr(0, start);
        start = next;
    }
    return line;
}

}  // namespace kweave::cli
