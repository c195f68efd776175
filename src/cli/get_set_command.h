// kweave get <ip> <setting> / kweave set <ip> <setting> <value…>: one setting
// of one device, by its IPv4 address.
#pragma once

#include <cstdio>
#include <string>

#include "arg_list.h"
#include "cli_options.h"

namespace kweave::cli {

bool parseGetSetArgs(bool set, const ArgList& args, GetSetOptions& options, std::string& error);
int runGet(const GetSetOptions& options, std::FILE* out, std::FILE* err);
int runSet(const GetSetOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
