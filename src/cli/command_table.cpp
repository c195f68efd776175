/*
 * Holds the ordered list of every command and the notes common to all of them. It answers lookups
 * by command name and by help topic. The help pages are each command's page followed by its
 * subpages, in table order, so the first page that matches wins.
 */
#include "command_table.h"

namespace kweave::cli {
namespace {

// The scan comes first: it is what most people run first.
constexpr const CommandSpec* kCommands[] = {
    &kScanCommand,   &kGetCommand,          &kSetCommand,     &kSetByMacCommand,  &kRouteCommand, &kIpCommand,
    &kRebootCommand, &kFactoryResetCommand, &kUpgradeCommand, &kInventoryCommand, &kCheckCommand, &kVersionsCommand,
    &kWatchCommand,  &kModeCommand,         &kServeCommand,   &kHelpCommand,
};

constexpr NoteHelp kNotes[] = {
    {"MAC addresses", "A MAC address is 12 hex digits, with or without : or - between the pairs."},
    {"Exit codes",
     "0 success; 1 a device did not answer or refused, check found a problem,\n"
     "or the reply ports were taken; 2 usage error (nothing is sent then)."},
    {"Environment",
     "KWEAVE_LOCAL_IP, KWEAVE_PC_PORTS, KWEAVE_DEVICE_PORTS and KWEAVE_BROADCAST\n"
     "move the tool onto loopback for tests and demonstrations: the address\n"
     "announced to the devices, the PC's ports (TCP,UDP), the devices' ports\n"
     "(TCP,UDP) and where broadcasts go. Unset, the tool uses the LAN."},
};

}  // namespace

std::span<const CommandSpec* const> allCommands() { return kCommands; }

// Linear search by exact name. It returns null when no command matches.
const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec* command : kCommands) {
        if (command->help.name == name) return command;
    }
    return nullptr;
}

// Builds a new vector on each call, so findCommandHelp rebuilds it for every lookup.
std::vector<const CommandHelp*> helpPages() {
    std::vector<const CommandHelp*> pages;
    for (const CommandSpec* command : kCommands) {
        pages.push_back(&command->help);
        for (const CommandHelp& subpage : command->subpages) pages.push_back(&subpage);
    }
    return pages;
}

// First tries the whole topic against every page, then retries with the text before the first
// space. "ip foo bar" falls back to "ip", and a topic with no space that matches nothing gives
// null.
const CommandHelp* findCommandHelp(std::string_view topic) {
    for (const CommandHelp* page : helpPages()) {
        if (page->name == topic) return page;
    }
    const size_t space = topic.find(' ');
    if (space == std::string_view::npos) return nullptr;
    return findCommandHelp(topic.substr(0, space));
}

std::span<const NoteHelp> generalNotes() { return kNotes; }

std::string_view toolSummary() { return "find, route, configure and upgrade K-Weave video transmitters and receivers"; }

}  // namespace kweave::cli
