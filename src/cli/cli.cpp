#include "cli.h"

#include <string>

#include "cli_options.h"
#include "scan_command.h"
#include "usage.h"

namespace kweave {

int runCli(int argc, char** argv, std::FILE* out, std::FILE* err) {
    cli::CliOptions options;
    std::string error;
    if (!cli::parseCliOptions(argc, argv, options, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        cli::printUsage(err);
        return 2;
    }
    if (options.command == cli::Command::Help) {
        cli::printUsage(out);
        return 0;
    }
    return cli::runScan(options.scan, out, err);
}

}  // namespace kweave
