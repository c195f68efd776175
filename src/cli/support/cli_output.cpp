/*
 * Writes a command's result and returns 1, with a message on err, when the flush or the stream's
 * error flag shows the write failed.
 */
#include "cli_output.h"

namespace kweave::cli {

int writeResult(const std::string& text, std::FILE* out, std::FILE* err) {
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "kweave: cannot write the result\n");
        return 1;
    }
    return 0;
}

}  // namespace kweave::cli
