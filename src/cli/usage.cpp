#include "usage.h"

namespace kweave::cli {

void printUsage(std::FILE* stream) {
    std::fputs(
        "usage: kweave scan [--time N] [--json] [--verbose]\n"
        "       kweave help\n"
        "\n"
        "  scan       find the transmitters (Tx) and receivers (Rx) on the LAN\n"
        "  --time N   listen for answers for N whole seconds, 1 to 3600 (default 3)\n"
        "  --json     print a JSON array instead of tab-separated lines\n"
        "  --verbose  write the device link's diagnostic lines to standard error\n"
        "\n"
        "Each line: kind, device ID, name, group ID, IPv4 address, MAC address.\n",
        stream);
}

}  // namespace kweave::cli
