// kweave reboot <ip> | reboot --mac <mac> | factory-reset <ip>.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "arg_list.h"
#include "cli_options.h"

namespace kweave::cli {

// Fills options only when every argument checks out; otherwise error holds the message and options
// is left untouched.
bool parseRebootArgs(const ArgList& args, RebootOptions& options, std::string& error);
bool parseFactoryResetArgs(const ArgList& args, RebootOptions& options, std::string& error);
// Returns the session's failure code, 1 when the device does not confirm, otherwise writeResult's
// result.
int runReboot(const RebootOptions& options, std::FILE* out, std::FILE* err);
int runFactoryReset(const RebootOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
