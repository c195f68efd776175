// kweave upgrade <ip> <file> --type tx|encoder|rx: uploads a firmware image
// with a progress display and reports the device's verdict in words.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "cli_options.h"

namespace kweave::cli {

bool parseUpgradeArgs(const ArgList& args, UpgradeOptions& options, std::string& error);
int runUpgrade(const UpgradeOptions& options, std::FILE* out, std::FILE* err);

// The whole file at path; false, with the reason written to err, when it
// cannot be read or is empty or larger than 2 GiB.
bool readImage(const std::string& path, std::vector<uint8_t>& image, std::FILE* err);
// Uploads on the firmware job's worker while this thread draws the progress on err;
// returns the upload status the device ended with.
int uploadWithProgress(const UpgradeOptions& options, const std::vector<uint8_t>& image, std::FILE* err);

}  // namespace kweave::cli
