// Every kweave command, each defined in its own *_command.cpp and listed once
// in command_table.cpp.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "command.h"

namespace kweave::cli {

extern const CommandSpec kScanCommand;
extern const CommandSpec kGetCommand;
extern const CommandSpec kSetCommand;
extern const CommandSpec kSetByMacCommand;
extern const CommandSpec kRouteCommand;
extern const CommandSpec kServeCommand;
extern const CommandSpec kIpCommand;
extern const CommandSpec kRebootCommand;
extern const CommandSpec kFactoryResetCommand;
extern const CommandSpec kUpgradeCommand;
extern const CommandSpec kInventoryCommand;
extern const CommandSpec kCheckCommand;
extern const CommandSpec kVersionsCommand;
extern const CommandSpec kWatchCommand;
extern const CommandSpec kModeCommand;
extern const CommandSpec kHelpCommand;

// Notes that hold for every command ("Exit codes", "Environment").
struct NoteHelp {
    std::string_view title;
    std::string_view text;  // lines separated by '\n'
};

// In the order the overview lists them.
std::span<const CommandSpec* const> allCommands();
const CommandSpec* findCommand(std::string_view name);

// Every help page: each command's, followed by those of its subcommands.
std::vector<const CommandHelp*> helpPages();
// The page for "NAME" or "NAME SUB"; an unknown "NAME SUB" falls back to
// NAME's page. Null when nothing matches.
const CommandHelp* findCommandHelp(std::string_view topic);

std::span<const NoteHelp> generalNotes();
// One line saying what kweave is, for the man page's NAME.
std::string_view toolSummary();

}  // namespace kweave::cli
