// kweave help [COMMAND [SUBCOMMAND] | --man | --bash-completion]
#include <string>
#include <string_view>

#include "command_table.h"
#include "usage.h"

namespace kweave::cli {
namespace {

// Joins the words with single spaces into a topic, so "mode" "capture" looks up "mode capture". No
// words print the general usage. A topic without a page ends through usageError. Every printing
// path ends through finishHelp, whose result is the exit code.
int runHelp(const CommandCall& call) {
    // The two flags count only when they are the sole word; "check --man" is joined into a topic
    // like any other words and finds no page.
    if (call.words.size() == 1) {
        const std::string_view only = call.words[0];
        if (only == "--man") {
            printManPage(call.out);
            return finishHelp(call.out, call.err);
        }
        if (only == "--bash-completion") {
            printBashCompletion(call.out);
            return finishHelp(call.out, call.err);
        }
    }
    std::string topic;
    for (const char* word : call.words) topic += (topic.empty() ? "" : " ") + std::string(word);
    const CommandHelp* page = findCommandHelp(topic);
    if (topic.empty()) {
        printUsage(call.out);
    } else if (page == nullptr) {
        // Help that went wrong shows the whole overview, as a command line without a command does.
        return usageError("no help for \"" + topic + "\": kweave help lists the commands", nullptr, call.err);
    } else {
        printCommandHelp(*page, call.out);
    }
    return finishHelp(call.out, call.err);
}

// Options listed on help's own page.
constexpr OptionHelp kHelpOptions[] = {
    {"--man", "print the whole help as a man page (roff), e.g. kweave help --man | man -l -"},
    {"--bash-completion", "print a bash completion script for kweave, e.g.\nsource <(kweave help --bash-completion)"},
};
constexpr ExampleHelp kHelpExamples[] = {
    {"kweave help check", "what check looks for and how it ends"},
};

}  // namespace

// The command table entry: help's page texts, with runHelp as its action.
extern const CommandSpec kHelpCommand = {
    .help = {"help", "kweave help [COMMAND | --man | --bash-completion]\nkweave --version",
             "this overview; with a command, its page with examples",
             "Without a command, lists every command and setting. With one, explains\n"
             "it with examples. kweave --version prints the version.",
             kHelpOptions, kHelpExamples},
    .run = runHelp,
    .readsWords = true,
};

}  // namespace kweave::cli
