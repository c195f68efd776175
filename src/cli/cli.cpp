#include "cli.h"

#include <string>

#include "by_mac_command.h"
#include "check_command.h"
#include "cli_options.h"
#include "fleet_upgrade_command.h"
#include "get_set_command.h"
#include "inventory_command.h"
#include "kweave_version.h"
#include "ip_command.h"
#include "mode_command.h"
#include "reboot_command.h"
#include "scan_command.h"
#include "upgrade_command.h"
#include "usage.h"
#include "versions_command.h"
#include "watch_command.h"

namespace kweave {
namespace {

int printHelp(const cli::HelpOptions& help, std::FILE* out, std::FILE* err) {
    if (help.man) cli::printManPage(out);
    else if (help.bashCompletion) cli::printBashCompletion(out);
    else if (const cli::CommandHelp* page = cli::findCommandHelp(help.topic); page != nullptr && !help.topic.empty())
        cli::printCommandHelp(*page, out);
    else cli::printUsage(out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "kweave: cannot write the help\n");
        return 1;
    }
    return 0;
}

}  // namespace

int runCli(int argc, char** argv, std::FILE* out, std::FILE* err) {
    cli::CliOptions options;
    std::string error;
    if (!cli::parseCliOptions(argc, argv, options, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        cli::printCommandUsage(options.command, err);
        return 2;
    }
    switch (options.command) {
        case cli::Command::Help: return printHelp(options.help, out, err);
        case cli::Command::Scan: return cli::runScan(options.scan, out, err);
        case cli::Command::Get: return cli::runGet(options.getSet, out, err);
        case cli::Command::Set: return cli::runSet(options.getSet, out, err);
        case cli::Command::SetByMac: return cli::runSetByMac(options.byMac, out, err);
        case cli::Command::Ip: return cli::runIp(options.ip, out, err);
        case cli::Command::Reboot: return cli::runReboot(options.reboot, out, err);
        case cli::Command::FactoryReset: return cli::runFactoryReset(options.reboot, out, err);
        case cli::Command::Upgrade: return cli::runUpgrade(options.upgrade, out, err);
        case cli::Command::FleetUpgrade: return cli::runFleetUpgrade(options.fleetUpgrade, out, err);
        case cli::Command::Inventory: return cli::runInventory(options.inventory, out, err);
        case cli::Command::Check: return cli::runCheck(options.fleet, out, err);
        case cli::Command::Versions: return cli::runVersions(options.fleet, out, err);
        case cli::Command::Watch: return cli::runWatch(options.watch, out, err);
        case cli::Command::Mode: return cli::runMode(options.mode, out, err);
        case cli::Command::Version: std::fprintf(out, "kweave %s\n", kVersion); return 0;
    }
    return 2;
}

}  // namespace kweave
