#pragma once

#include <cstdio>

#include "cli_options.h"

namespace kweave::cli {

// Discovers the devices on the LAN and prints them; returns the exit code.
int runScan(const ScanOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
