// Every word of kweave's help comes from one table of commands (usage.cpp):
// the overview of `kweave help`, the page of `kweave help COMMAND`, the
// synopsis after a usage error and the man page of `kweave help --man`.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "cli_options.h"

namespace kweave::cli {

struct OptionHelp {
    std::string_view flag;  // "--time N"
    std::string_view text;  // lines separated by '\n'
};

struct ExampleHelp {
    std::string_view line;  // the command as typed
    std::string_view text;  // what it does, one line
};

struct CommandHelp {
    Command command;
    std::string_view name;         // what `kweave help NAME` takes ("mode diff" may have its own entry)
    std::string_view synopsis;     // one form per line
    std::string_view summary;      // the overview's description, lines separated by '\n'
    std::string_view description;  // paragraphs separated by an empty line, lines by '\n'
    std::span<const OptionHelp> options;
    std::span<const ExampleHelp> examples;
};

// Notes that hold for every command ("Exit codes", "Environment").
struct NoteHelp {
    std::string_view title;
    std::string_view text;  // lines separated by '\n'
};

std::span<const CommandHelp> commandHelp();
std::span<const NoteHelp> generalNotes();
// One line saying what kweave is, for the man page's NAME.
std::string_view toolSummary();
// The entry for "NAME" or "NAME SUB"; an unknown "NAME SUB" falls back to
// NAME's entry. Null when nothing matches.
const CommandHelp* findCommandHelp(std::string_view topic);

// Every command, its options and the settings get/set know.
void printUsage(std::FILE* stream);
// The synopsis of one command, after a usage error (everything for Help).
void printCommandUsage(Command command, std::FILE* stream);
// One command's page: synopsis, description, options, examples.
void printCommandHelp(const CommandHelp& help, std::FILE* stream);
// The whole help as a roff man page for section 1.
void printManPage(std::FILE* stream);
// A bash completion script for kweave: its commands, subcommands, options,
// option values and settings, read from the same table as the help.
void printBashCompletion(std::FILE* stream);

}  // namespace kweave::cli
