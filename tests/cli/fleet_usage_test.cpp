// Usage errors of the fleet commands, refused before anything is sent, and
// the help pages that every command gets from the one command table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "fleet_test_support.h"
#include "command_table.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test gets a fresh simulated LAN so it can check afterwards that its simulator logged no
// request, because a refused command must never reach the network.
class FleetUsageTest : public ::testing::Test {
protected:
    SimulatedLan lan_{routedFleet(1, 1, 60)};
};

// Every case must exit 2, print nothing on stdout, and start stderr with "kweave: " plus the
// message, then a newline and "usage: " plus the command's usage line.
TEST_F(FleetUsageTest, UsageErrorsExitTwoNamingTheProblemAndSendNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string usage;
    };
    // A real image file on disk makes the upgrade cases fail on their argument rules rather than
    // on an unreadable file; a missing file is checked separately at the end.
    const ImageFile image(100);
    // Both spellings of an option are covered, "--time 0" and "--time=1.5". The dry-run case is
    // refused because it names a single address instead of --all-tx or --all-rx.
    const Case cases[] = {
        {{"inventory", "--json", "--csv"}, "inventory prints either --json or --csv, not both", "kweave inventory"},
        {{"inventory", "extra"}, "inventory takes no arguments, got \"extra\"", "kweave inventory"},
        {{"check", "--time", "0"}, "--time expects whole seconds from 1 to 3600, got \"0\"", "kweave check"},
        {{"check", "--time=1.5"}, "--time expects whole seconds from 1 to 3600, got \"1.5\"", "kweave check"},
        {{"versions", "--csv"}, "versions: unknown option \"--csv\"", "kweave versions"},
        {{"watch", "--count", "0"}, "--count expects whole numbers from 1 to 1000000, got \"0\"", "kweave watch"},
        {{"watch", "--count"}, "watch: --count needs a value", "kweave watch"},
        {{"upgrade", "--all-tx", "--all-rx", image.path()},
         "upgrade takes --all-tx or --all-rx, not both",
         "kweave upgrade"},
        {{"upgrade", "--all-rx"}, "upgrade --all-rx needs <file>", "kweave upgrade"},
        {{"upgrade", "--all-rx", image.path(), "--type", "tx"},
         "--all-rx uploads receiver firmware: --type rx or none, got \"tx\"",
         "kweave upgrade"},
        {{"upgrade", "--all-tx", image.path(), "--type", "rx"},
         "--all-tx takes --type tx or encoder, got \"rx\"",
         "kweave upgrade"},
        {{"upgrade", "127.0.0.2", image.path(), "--type", "tx", "--dry-run"},
         "--dry-run works with --all-tx or --all-rx only",
         "kweave upgrade"},
        {{"help", "nosuch"}, "no help for \"nosuch\": kweave help lists the commands", "kweave scan"},
    };
    for (const Case& c : cases) {
        // Prints the argument list, so a failing expectation names its case.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = runKweave(c.args);
        EXPECT_EQ(run.exitCode, 2);
        // StartsWith leaves room for more usage text after the first usage line.
        EXPECT_THAT(run.err, StartsWith("kweave: " + c.message + "\nusage: " + c.usage));
        EXPECT_EQ(run.out, "");
    }
    // Appending ".missing" gives a path that cannot be opened. It also counts as a usage error
    // (exit 2) and is only matched on "cannot open", so the rest of that message is not pinned.
    const CliRun missing = runKweave({"upgrade", "--all-rx", image.path() + ".missing", "--time", "1"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_THAT(missing.err, HasSubstr("cannot open"));
    // All commands above ran against this one LAN, so an empty request log shows that none of
    // them, including the missing-file upgrade, sent anything.
    EXPECT_TRUE(lan_.sim().requests().empty());
}

// The five fleet commands are each run with six bad values: each bound just outside 1..64, a
// negative in the "=" form, a fraction, a word and an empty string.
TEST_F(FleetUsageTest, ParallelTakesAWholeNumberFromOneTo64) {
    const ImageFile image(100);
    const std::vector<std::vector<std::string>> commands = {
        {"inventory"}, {"versions"}, {"check"}, {"watch"}, {"upgrade", "--all-rx", image.path()}};
    struct Bad {
        std::vector<std::string> words;
        std::string message;
    };
    const Bad bad[] = {
        {{"--parallel", "0"}, "--parallel expects whole numbers from 1 to 64, got \"0\""},
        {{"--parallel", "65"}, "--parallel expects whole numbers from 1 to 64, got \"65\""},
        {{"--parallel=-2"}, "--parallel expects whole numbers from 1 to 64, got \"-2\""},
        {{"--parallel", "2.5"}, "--parallel expects whole numbers from 1 to 64, got \"2.5\""},
        {{"--parallel", "eight"}, "--parallel expects whole numbers from 1 to 64, got \"eight\""},
        {{"--parallel", ""}, "--parallel expects whole numbers from 1 to 64, got \"\""},
    };
    for (const auto& command : commands) {
        for (const Bad& b : bad) {
            // The bad words go after the command's own arguments, e.g. {"upgrade", "--all-rx",
            // path, "--parallel", "0"}.
            std::vector<std::string> args = command;
            args.insert(args.end(), b.words.begin(), b.words.end());
            SCOPED_TRACE(::testing::PrintToString(args));
            const CliRun run = runKweave(args);
            EXPECT_EQ(run.exitCode, 2);
            // The usage line names the command's first word, e.g. "usage: kweave upgrade".
            EXPECT_THAT(run.err, StartsWith("kweave: " + b.message + "\nusage: kweave " + command.front()));
            EXPECT_EQ(run.out, "");
        }
        // A bare trailing --parallel has a different message, prefixed with the command name, e.g.
        // "kweave: check: --parallel needs a value".
        std::vector<std::string> missing = command;
        missing.emplace_back("--parallel");
        const CliRun run = runKweave(missing);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, StartsWith("kweave: " + command.front() + ": --parallel needs a value\n"));
    }
    // A valid value (4) is still refused on a single-address upgrade, since --parallel only goes
    // with the fleet-wide forms.
    const CliRun single = runKweave({"upgrade", "127.0.0.2", image.path(), "--type", "rx", "--parallel", "4"});
    EXPECT_EQ(single.exitCode, 2);
    EXPECT_THAT(single.err, StartsWith("kweave: --parallel works with --all-tx or --all-rx only\n"));
    EXPECT_TRUE(lan_.sim().requests().empty());
}

// Takes the text up to the first newline; without one, find gives npos and substr keeps the whole
// text, e.g. "a\nb" gives "a" and "ab" gives "ab".
std::string firstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

// What roff makes of a plain line: hyphens and backslashes escaped.
std::string roff(std::string_view text) {
    std::string out;
    // Each '-' becomes "\-" and each '\' becomes "\e", so "--json" becomes "\-\-json"; every other
    // character is copied unchanged.
    for (const char c : text) out += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    return out;
}

// For every entry of the command table, checks that it has examples, that "kweave help <name>"
// prints its usage, options and examples, and that the man page carries the same command escaped
// for roff.
TEST(HelpPagesTest, EveryCommandHasAPageWithExamplesInTheOverviewAndTheManPage) {
    // The overview and the man page are fetched once and then searched for each command.
    const CliRun overview = runKweave({"help"});
    const CliRun man = runKweave({"help", "--man"});
    ASSERT_EQ(overview.exitCode, 0);
    ASSERT_EQ(man.exitCode, 0);
    for (const cli::CommandHelp* page : cli::helpPages()) {
        const cli::CommandHelp& help = *page;
        const std::string name(help.name);
        SCOPED_TRACE(name);
        EXPECT_FALSE(help.examples.empty()) << "every command shows an example";
        std::vector<std::string> args = {"help"};
        // A multi-word name such as "mode capture" is split into separate arguments: {"help",
        // "mode", "capture"}.
        std::istringstream words(name);
        for (std::string word; words >> word;) args.push_back(word);
        const CliRun page = runKweave(args);
        EXPECT_EQ(page.exitCode, 0);
        EXPECT_EQ(page.err, "");
        // The page must open with the synopsis's first line, even when the synopsis runs to
        // several lines.
        EXPECT_THAT(page.out, StartsWith("usage: " + firstLine(help.synopsis) + "\n"));
        for (const cli::OptionHelp& option : help.options)
            EXPECT_THAT(page.out, HasSubstr("  " + std::string(option.flag)));
        for (const cli::ExampleHelp& example : help.examples) {
            // Each example stands on its own line, indented by two spaces.
            EXPECT_THAT(page.out, HasSubstr("\n  " + std::string(example.line) + "\n"));
            // In the man page the same example appears unindented, on its own line, with hyphens
            // and backslashes escaped.
            EXPECT_THAT(man.out, HasSubstr("\n" + roff(example.line) + "\n"));
        }
        // A subcommand's page adds detail; the overview lists the command once.
        if (name.find(' ') == std::string::npos) {
            EXPECT_THAT(overview.out, HasSubstr(firstLine(help.synopsis)));
        }
        // Each command, subcommands included, gets its own .SS subsection heading.
        EXPECT_THAT(man.out, HasSubstr("\n.SS " + roff(name) + "\n"));
        EXPECT_THAT(man.out, HasSubstr("\n" + roff(firstLine(help.synopsis)) + "\n"));
    }
}

TEST(HelpPagesTest, TheOverviewShowsEachFormOfACommandOnce) {
    const CliRun overview = runKweave({"help"});
    ASSERT_EQ(overview.exitCode, 0);
    // Only the text before the "Commands:" heading is checked; if that heading is missing, find
    // gives npos and the whole output is used.
    std::istringstream lines(overview.out.substr(0, overview.out.find("\nCommands:\n")));
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        // Keeps each line from "kweave " onward, so indentation or a label before it is ignored. A
        // line without "kweave " makes substr throw std::out_of_range, which fails the test.
        const std::string form = line.substr(line.find("kweave "));
        // insert reports false for a form already seen, and the repeated form is printed with the
        // failure.
        EXPECT_TRUE(seen.insert(form).second) << form;
    }
    // A spot check that a multi-word form is listed in full, with all its options.
    EXPECT_TRUE(seen.contains("kweave mode capture NAME [--replace] [--time N] [--file PATH] [--json] [--verbose]"));
}

// The man page must start with a .TH line, contain the six .SH sections, use only the listed
// requests, and escape every hyphen.
TEST(HelpPagesTest, TheManPageIsPlainRoff) {
    const CliRun man = runKweave({"help", "--man"});
    ASSERT_EQ(man.exitCode, 0);
    EXPECT_THAT(man.out, StartsWith(".TH KWEAVE 1 "));
    for (const char* section : {"\n.SH NAME\n", "\n.SH SYNOPSIS\n", "\n.SH COMMANDS\n", "\n.SH SETTINGS\n",
                                "\n.SH EXIT CODES\n", "\n.SH ENVIRONMENT\n"}) {
        EXPECT_THAT(man.out, HasSubstr(section));
    }
    const std::set<std::string> requests = {"TH", "SH", "SS", "TP", "B", "PP", "nf", "fi", "RS", "RE", "br"};
    // Matches a dot, the request letters, then optionally a space and anything. ".SH NAME" gives
    // "SH"; a line starting with "'" can never match, so any such line fails.
    const std::regex request(R"(^\.([A-Za-z]+)( .*)?$)");
    std::istringstream lines(man.out);
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        if (line.starts_with(".") || line.starts_with("'")) {
            std::smatch match;
            // ASSERT stops the test at the first malformed request line.
            ASSERT_TRUE(std::regex_match(line, match, request));
            EXPECT_TRUE(requests.contains(match[1].str()));
        }
        // Every hyphen escaped, so options survive copy and paste.
        for (size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1))
            EXPECT_TRUE(at > 0 && line[at - 1] == '\\');
    }
}

}  // namespace
}  // namespace kweave::clitest
