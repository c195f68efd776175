// A kweave command as data: its help page, its options and the function that
// runs it. One table of these (command_table.cpp) feeds parsing, dispatch,
// the help, the man page and the bash completion.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arg_list.h"

namespace kweave::cli {

// One option row of a help page. The flag is also what the parser accepts:
// "--time N" takes a value, "--json" does not, "--all-tx, --all-rx" are two
// options sharing one row.
struct OptionHelp {
    std::string_view flag;
    std::string_view text;    // lines separated by '\n'
    bool repeatable = false;  // the option may be given more than once
};

struct ExampleHelp {
    std::string_view line;  // the command as typed
    std::string_view text;  // what it does, one line
};

struct CommandHelp {
    std::string_view name;         // what `kweave help NAME` takes ("mode diff" for a subcommand)
    std::string_view synopsis;     // one form per line
    std::string_view summary;      // the overview's description, lines separated by '\n'
    std::string_view description;  // paragraphs separated by an empty line, lines by '\n'
    std::span<const OptionHelp> options;
    std::span<const ExampleHelp> examples;
};

struct CommandSpec;

// One run of a command: its words, split by its options, and where to write.
struct CommandCall {
    const CommandSpec& command;
    std::span<char* const> words;  // everything after the command name
    ArgList args;                  // words split by the command's options (empty when it reads words itself)
    std::FILE* out;
    std::FILE* err;

    // Says why the command line cannot be used and shows the command's
    // synopsis; returns the usage exit code 2.
    int usageError(std::string_view message) const;
};

using CommandRun = int (*)(const CommandCall& call);

struct CommandSpec {
    CommandHelp help;
    CommandRun run;
    std::span<const CommandHelp> subpages = {};  // kweave help NAME SUB
    bool readsWords = false;  // the run reads call.words itself: no option splitting, no --help check
};

// The parse rules behind option rows.
std::vector<OptionRule> optionRules(std::span<const OptionHelp> options);

// "kweave: message", then the synopsis of page (the whole overview when page
// is null), on err; returns 2.
int usageError(std::string_view message, const CommandHelp* page, std::FILE* err);

// What most commands do: parse the split words into their options, refuse
// with the synopsis, or run.
template <typename Options>
int parseThenRun(const CommandCall& call, bool (*parse)(const ArgList&, Options&, std::string&),
                 int (*run)(const Options&, std::FILE*, std::FILE*)) {
    Options options;
    std::string error;
    if (!parse(call.args, options, error)) return call.usageError(error);
    return run(options, call.out, call.err);
}

}  // namespace kweave::cli
