// Help texts for options several commands share, worded once.
#pragma once

#include <string_view>

namespace kweave::cli {

// Text only: nothing checks it, so each page listing --json with this wording must really print
// JSON when the option is given.
inline constexpr std::string_view kJsonText = "print the result as JSON";
inline constexpr std::string_view kVerboseText = "write the device link's diagnostic lines to standard error";
inline constexpr std::string_view kKindText =
    "the kind of device: needed where a setting differs by kind; settings\n"
    "of one kind only imply it; otherwise it changes nothing on the wire";
// The stated range 1 to 64 and default 8 are just words here; they have to be changed together
// with whatever parses --parallel.
inline constexpr std::string_view kParallelText =
    "work on up to N devices at once, 1 to 64 (default 8); the output is the\n"
    "same, in device order, whatever N is";
// The same sentence serves every command that scans before it works, so its range and default must
// match every one of those commands.
inline constexpr std::string_view kScanTimeText = "scan for N whole seconds first, 1 to 3600 (default 3)";

}  // namespace kweave::cli
