// kweave's help in its three shapes, all read from the command table: plain
// text (the overview, one command's page, the synopsis after a usage error),
// a roff man page and a bash completion script.
#pragma once

#include <cstdio>

#include "command.h"

namespace kweave::cli {

// Every command, its options and the settings get/set know.
void printUsage(std::FILE* stream);
// The synopsis of one page, after a usage error (the overview when null).
void printCommandUsage(const CommandHelp* page, std::FILE* stream);
// One command's page: synopsis, description, options, examples.
void printCommandHelp(const CommandHelp& help, std::FILE* stream);
// The whole help as a roff man page for section 1.
void printManPage(std::FILE* stream);
// A bash completion script for kweave: its commands, subcommands, options,
// option values and settings, read from the same table as the help.
void printBashCompletion(std::FILE* stream);

// After help was printed to out: 0, or 1 after saying so when it could not
// be written.
int finishHelp(std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
