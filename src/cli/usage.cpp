#include "usage.h"

#include <string>

#include "setting_value.h"
#include "settings_table.h"

namespace kweave::cli {
namespace {

struct Synopsis {
    Command command;
    const char* line;
};

// The first line stays the scan: it is what most people run first.
constexpr Synopsis kSynopses[] = {
    {Command::Scan, "kweave scan [--time N] [--json] [--verbose]"},
    {Command::Get, "kweave get <ip> <setting> [--kind tx|rx] [--json] [--verbose]"},
    {Command::Set, "kweave set <ip> <setting> <value> [--kind tx|rx] [--json] [--verbose]"},
    {Command::SetByMac, "kweave set-by-mac <mac> name|group|id <value> [--kind tx|rx] [--json] [--verbose]"},
    {Command::Ip, "kweave ip <mac> (--address A --netmask M --gateway G | --dhcp on|off) [--reboot] [--verbose]"},
    {Command::Reboot, "kweave reboot <ip> [--kind tx|rx] [--verbose] | kweave reboot --mac <mac> [--verbose]"},
    {Command::FactoryReset, "kweave factory-reset <ip> [--kind tx|rx] [--verbose]"},
    {Command::Upgrade, "kweave upgrade <ip> <file> --type tx|encoder|rx [--verbose]"},
};

constexpr const char* kCommandHelp =
    "\n"
    "  scan           find the transmitters (Tx) and receivers (Rx) on the LAN; one line per\n"
    "                 device: kind, device ID, name, group ID, IPv4 address, MAC address\n"
    "    --time N     listen for answers for N whole seconds, 1 to 3600 (default 3)\n"
    "  get, set       read or change one setting of the device at <ip> (settings below)\n"
    "    --kind       the kind of device: needed where a setting differs by kind; settings\n"
    "                 of one kind only imply it; otherwise it changes nothing on the wire\n"
    "  set-by-mac     change the name, group ID or device ID (0 to 255) of the device with\n"
    "                 that MAC, by broadcast; works across subnets (--kind: default rx, both\n"
    "                 kinds understand the same command)\n"
    "  ip             set fixed addresses or DHCP of the device with that MAC, by broadcast;\n"
    "                 --reboot restarts it afterwards so new addresses take effect\n"
    "  reboot         restart a device, by IPv4 address or by MAC\n"
    "  factory-reset  put a device back to its factory settings\n"
    "  upgrade        upload a firmware image: tx = transmitter firmware, encoder = the\n"
    "                 transmitter's encoder firmware, rx = receiver firmware\n"
    "\n"
    "  --json         print the result as JSON\n"
    "  --verbose      write the device link's diagnostic lines to standard error\n"
    "\n"
    "A MAC address is 12 hex digits, with or without : or - between the pairs.\n"
    "Exit codes: 0 success, 1 the device did not answer or refused, 2 usage error.\n"
    "\n"
    "Settings (Tx: transmitters only, Rx: receivers only):\n";

void printSettings(std::FILE* stream) {
    for (const Setting& setting : allSettings()) {
        const std::string name(setting.name);
        const std::string summary(setting.summary);
        std::fprintf(stream, "  %-17s %s\n", name.c_str(), summary.c_str());
        const bool readOnly = setting.tx.set == nullptr && setting.rx.set == nullptr;
        if (!readOnly && setting.type != ValueType::Text) {
            std::fprintf(stream, "  %-17s   values: %s\n", "", describeValues(setting).c_str());
        }
        for (const ChoiceWord& word : setting.words) {
            if (word.meaning.empty()) continue;
            std::fprintf(stream, "  %-17s     %s: %s\n", "", std::string(word.word).c_str(),
                         std::string(word.meaning).c_str());
        }
    }
}

}  // namespace

void printUsage(std::FILE* stream) {
    const char* prefix = "usage: ";
    for (const Synopsis& synopsis : kSynopses) {
        std::fprintf(stream, "%s%s\n", prefix, synopsis.line);
        prefix = "       ";
    }
    std::fprintf(stream, "%skweave help\n", prefix);
    std::fputs(kCommandHelp, stream);
    printSettings(stream);
}

void printCommandUsage(Command command, std::FILE* stream) {
    for (const Synopsis& synopsis : kSynopses) {
        if (synopsis.command == command) {
            std::fprintf(stream, "usage: %s\n(kweave help lists every command and setting)\n", synopsis.line);
            return;
        }
    }
    printUsage(stream);
}

}  // namespace kweave::cli
