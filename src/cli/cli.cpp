/*
 * Dispatches one kweave invocation. It handles help and --version itself, then looks the first
 * word up in the command table and runs that command. Unless a command reads its words raw, its
 * arguments are first split against the option rules from its help. --help anywhere in those
 * arguments shows the overview instead of running the command.
 */
#include "cli.h"

#include <string>
#include <string_view>

#include "command_table.h"
#include "kweave_version.h"
#include "usage.h"

namespace kweave::cli {
namespace {

bool isHelpFlag(std::string_view word) { return word == "--help" || word == "-h"; }

int runCommand(const CommandSpec& command, int argc, char** argv, std::FILE* out, std::FILE* err) {
    // The call gets argv from the third word on, which are the words after the command name.
    CommandCall call{command, {argv + 2, static_cast<size_t>(argc - 2)}, {}, out, err};
    if (!command.readsWords) {
        std::string error;
        if (!splitArgs(argc, argv, 2, optionRules(command.help.options), call.args, error))
            return call.usageError(std::string(command.help.name) + ": " + error);
        // --help anywhere in a command line shows the whole overview.
        if (call.args.help) {
            printUsage(out);
            return finishHelp(out, err);
        }
    }
    return command.run(call);
}

}  // namespace
}  // namespace kweave::cli

namespace kweave {

int runCli(int argc, char** argv, std::FILE* out, std::FILE* err) {
    using namespace cli;
    if (argc < 2) return usageError("no command given", nullptr, err);
    const std::string_view word = argv[1];
    if (isHelpFlag(word)) {
        printUsage(out);
        return finishHelp(out, err);
    }
    if (word == "--version") {
        // Anything after --version is a usage error rather than being ignored.
        if (argc != 2) return usageError("--version takes nothing after it", nullptr, err);
        std::fprintf(out, "kweave %s\n", kVersion);
        return 0;
    }
    const CommandSpec* command = findCommand(word);
    if (command == nullptr) return usageError("unknown command \"" + std::string(word) + "\"", nullptr, err);
    return runCommand(*command, argc, argv, out, err);
}

}  // namespace kweave
