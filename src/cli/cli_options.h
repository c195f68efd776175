// What the command line asks for, parsed before anything touches the network.
#pragma once

#include <string>

namespace kweave::cli {

enum class Command { Help, Scan };

struct ScanOptions {
    int seconds = 3;
    bool json = false;
    bool verbose = false;
};

struct CliOptions {
    Command command = Command::Help;
    ScanOptions scan;
};

constexpr int kMinScanSeconds = 1;
constexpr int kMaxScanSeconds = 3600;

// False with a one-line reason in error when the arguments are not usable.
bool parseCliOptions(int argc, char** argv, CliOptions& options, std::string& error);

}  // namespace kweave::cli
