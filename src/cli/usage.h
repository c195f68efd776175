#pragma once

#include <cstdio>

#include "cli_options.h"

namespace kweave::cli {

// Every command, its options and the settings get/set know.
void printUsage(std::FILE* stream);
// The synopsis of one command, after a usage error (everything for Help).
void printCommandUsage(Command command, std::FILE* stream);

}  // namespace kweave::cli
