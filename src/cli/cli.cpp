#include "cli.h"

#include <string>

#include "by_mac_command.h"
#include "cli_options.h"
#include "get_set_command.h"
#include "ip_command.h"
#include "reboot_command.h"
#include "scan_command.h"
#include "upgrade_command.h"
#include "usage.h"

namespace kweave {

int runCli(int argc, char** argv, std::FILE* out, std::FILE* err) {
    cli::CliOptions options;
    std::string error;
    if (!cli::parseCliOptions(argc, argv, options, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        cli::printCommandUsage(options.command, err);
        return 2;
    }
    switch (options.command) {
        case cli::Command::Help: cli::printUsage(out); return 0;
        case cli::Command::Scan: return cli::runScan(options.scan, out, err);
        case cli::Command::Get: return cli::runGet(options.getSet, out, err);
        case cli::Command::Set: return cli::runSet(options.getSet, out, err);
        case cli::Command::SetByMac: return cli::runSetByMac(options.byMac, out, err);
        case cli::Command::Ip: return cli::runIp(options.ip, out, err);
        case cli::Command::Reboot: return cli::runReboot(options.reboot, out, err);
        case cli::Command::FactoryReset: return cli::runFactoryReset(options.reboot, out, err);
        case cli::Command::Upgrade: return cli::runUpgrade(options.upgrade, out, err);
    }
    return 2;
}

}  // namespace kweave
