#pragma once

#include <cstdio>
#include <string>

namespace kweave::cli {

// Writes a command's result to out; 0, or 1 after saying so on err when the
// output cannot be written (a closed pipe, a full disk).
int writeResult(const std::string& text, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
