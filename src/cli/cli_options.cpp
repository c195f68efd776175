/*
 * Parses a kweave command line into CliOptions before any network use. The first word picks help,
 * --version, scan or one of the table's device commands, and each branch fills its own part of the
 * options. Scan has its own loop over raw words. The device commands share one path that splits
 * the words with the command's option rules and hands the resulting ArgList to its parse function.
 * A --help or -h among the options turns scan or a device command into Command::Help.
 */
#include "cli_options.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "arg_list.h"
#include "by_mac_command.h"
#include "check_command.h"
#include "fleet_args.h"
#include "fleet_upgrade_command.h"
#include "inventory_command.h"
#include "get_set_command.h"
#include "ip_command.h"
#include "reboot_command.h"
#include "upgrade_command.h"
#include "usage.h"
#include "versions_command.h"
#include "watch_command.h"

namespace kweave::cli {
namespace {

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

// Whole seconds only: digits, no sign, no unit, within the allowed range.
bool parseSeconds(std::string_view text, int& out) {
    // At most four digits, so value stays below 10000 and cannot overflow. Leading zeros pass:
    // "0060" reads as 60.
    if (text.empty() || text.size() > 4) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // "0" and "3601" parse as digits but fall outside 1 to 3600, so they are refused.
    if (value < kMinScanSeconds || value > kMaxScanSeconds) return false;
    out = value;
    return true;
}

bool timeValueError(std::string_view value, std::string& error) {
    error = "--time expects whole seconds from 1 to 3600, got \"" + std::string(value) + "\"";
    return false;
}

bool parseScanOptions(int argc, char** argv, CliOptions& options, std::string& error) {
    ScanOptions scan;
    // Words start at argv[2], after the program and the command name. Options may come in any
    // order, and a later --time overrides an earlier one.
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--json") {
            scan.json = true;
        } else if (arg == "--verbose") {
            scan.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help ends the loop at once, so the words after it are not checked.
            options.command = Command::Help;
            return true;
        } else if (arg == "--time") {
            if (i + 1 >= argc) {
                error = "--time needs a value (whole seconds from 1 to 3600)";
                return false;
            }
            // Takes the next word as the value, so "--time 10" consumes two words.
            const std::string_view value = argv[++i];
            if (!parseSeconds(value, scan.seconds)) return timeValueError(value, error);
        } else if (arg.starts_with("--time=")) {
            // "--time=10" carries the value in the same word.
            const std::string_view value = arg.substr(std::strlen("--time="));
            if (!parseSeconds(value, scan.seconds)) return timeValueError(value, error);
        } else {
            error = "unknown option for scan: \"" + std::string(arg) + "\"";
            return false;
        }
    }
    options.command = Command::Scan;
    options.scan = scan;
    return true;
}

using ParseFn = bool (*)(const ArgList& args, CliOptions& options, std::string& error);

// One row of the device-command table. It holds the word typed, the Command it selects, the option
// rules used to split its words and the parser that fills its part of CliOptions.
struct CommandEntry {
    std::string_view name;
    Command command;
    const std::vector<OptionRule>* rules;
    ParseFn parse;
};

// Each lambda adapts a command's own parser to ParseFn by passing it only its part of CliOptions;
// upgrade alone receives all of it.
const CommandEntry kCommands[] = {
    {"get", Command::Get, &kGetSetOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseGetSetArgs(false, a, o.getSet, e); }},
    {"set", Command::Set, &kGetSetOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseGetSetArgs(true, a, o.getSet, e); }},
    {"set-by-mac", Command::SetByMac, &kByMacOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseByMacArgs(a, o.byMac, e); }},
    {"ip", Command::Ip, &kIpOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseIpArgs(a, o.ip, e); }},
    {"reboot", Command::Reboot, &kRebootOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseRebootArgs(a, o.reboot, e); }},
    {"factory-reset", Command::FactoryReset, &kFactoryResetOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseFactoryResetArgs(a, o.reboot, e); }},
    {"upgrade", Command::Upgrade, &kUpgradeAnyOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseUpgradeAnyArgs(a, o, e); }},
    {"inventory", Command::Inventory, &kInventoryOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseInventoryArgs(a, o.inventory, e); }},
    {"check", Command::Check, &kFleetOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseCheckArgs(a, o.fleet, e); }},
    {"versions", Command::Versions, &kFleetOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseVersionsArgs(a, o.fleet, e); }},
    {"watch", Command::Watch, &kWatchOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseWatchArgs(a, o.watch, e); }},
    {"mode", Command::Mode, &kModeOptionRules,
     [](const ArgList& a, CliOptions& o, std::string& e) { return parseModeArgs(a, o.mode, e); }},
};

bool parseDeviceCommand(const CommandEntry& entry, int argc, char** argv, CliOptions& options, std::string& error) {
    // Set before splitting, so a failed parse still records which command was meant.
    options.command = entry.command;
    ArgList args;
    if (!splitArgs(argc, argv, 2, *entry.rules, args, error)) {
        // The prefix makes the message name the command that rejected it.
        error = std::string(entry.name) + ": " + error;
        return false;
    }
    if (args.help) {
        options.command = Command::Help;
        return true;
    }
    return entry.parse(args, options, error);
}

// kweave help [COMMAND [SUBCOMMAND] | --man | --bash-completion]
bool parseHelpTopic(int argc, char** argv, CliOptions& options, std::string& error) {
    options.command = Command::Help;
    std::string topic;
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        // --man and --bash-completion count only as the sole word after help. Anywhere else they
        // join the topic like any other word.
        if (word == "--man" && argc == 3) {
            options.help.man = true;
            return true;
        }
        if (word == "--bash-completion" && argc == 3) {
            options.help.bashCompletion = true;
            return true;
        }
        // Words are joined with single spaces, so "help get foo" becomes the topic "get foo".
        topic += (topic.empty() ? "" : " ") + std::string(word);
    }
    // findCommandHelp falls back to the first word, so "get foo" is accepted through the get page.
    if (!topic.empty() && findCommandHelp(topic) == nullptr) {
        error = "no help for \"" + topic + "\": kweave help lists the commands";
        return false;
    }
    options.help.topic = topic;
    return true;
}

}  // namespace

bool parseCliOptions(int argc, char** argv, CliOptions& options, std::string& error) {
    // Help is the default, so a failed parse leaves the command at Help or at whatever the failing
    // branch set.
    options.command = Command::Help;
    if (argc < 2) {
        error = "no command given";
        return false;
    }
    const std::string_view command = argv[1];
    // Checked before isHelp, which also matches "help", so help topics are parsed rather than
    // dropped.
    if (command == "help") return parseHelpTopic(argc, argv, options, error);
    if (isHelp(command)) {
        options.command = Command::Help;
        return true;
    }
    if (command == "--version") {
        options.command = Command::Version;
        if (argc == 2) return true;
        error = "--version takes nothing after it";
        return false;
    }
    if (command == "scan") {
        options.command = Command::Scan;
        return parseScanOptions(argc, argv, options, error);
    }
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == command) return parseDeviceCommand(entry, argc, argv, options, error);
    }
    error = "unknown command \"" + std::string(command) + "\"";
    return false;
}

}  // namespace kweave::cli
