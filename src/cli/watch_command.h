// kweave watch: link, video lock, HDCP and the transmitter each receiver
// shows, refreshed once a second until Ctrl-C (or --count refreshes).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "fleet_options.h"

namespace kweave::cli {

bool parseWatchArgs(const ArgList& args, WatchOptions& options, std::string& error);
// 0 when stopped by Ctrl-C or after --count refreshes; 1 when no device
// answered the scan or the ports were busy.
int runWatch(const WatchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
