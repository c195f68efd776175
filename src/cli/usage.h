#pragma once

#include <cstdio>

namespace kweave::cli {

void printUsage(std::FILE* stream);

}  // namespace kweave::cli
