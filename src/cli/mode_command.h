// kweave mode list|show|capture|diff|apply|delete|export|import: the routing
// presets of the window's "Pre edit mode" page, on the same mode file, from
// the command line.
#pragma once

#include "adapter_args.h"

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"

namespace kweave::cli {

enum class ModeAction { List, Show, Capture, Diff, Apply, Delete, Export, Import };

struct ModeOptions {
    ModeAction action = ModeAction::List;
    std::string name;       // the mode (import: --name, empty when not given)
    std::string source;     // import: the file to read, "-" for standard input
    std::string file;       // the mode file; empty: this computer's
    int seconds = 3;        // how long capture, diff and apply scan
    bool replace = false;   // capture, import: an existing mode of that name is replaced
    bool all = false;       // delete: every mode of that name, not only the first
    bool noRepair = false;  // a mode file that cannot be loaded is an error, not started afresh
    bool json = false;
    bool verbose = false;
    AdapterRequest adapters;  // capture, diff, apply: the adapters to scan and send on
};

// The positionals start with the action word.
bool parseModeArgs(const ArgList& args, ModeOptions& options, std::string& error);

// Exit codes: 0 done; 1 the mode file or a device failed, a mode is missing
// or exists, apply left a device without the mode, or (--no-repair) the
// mode file cannot be loaded; 2 usage.
int runMode(const ModeOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
