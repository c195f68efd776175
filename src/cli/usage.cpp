/*
 * Holds kweave's help content as constant tables: option and example lists, one CommandHelp row
 * per help page, and general notes. commandHelp and generalNotes expose the rows and notes as
 * spans, toolSummary gives the one-line description, and findCommandHelp maps a topic to a page.
 * The Mode command has several rows: the mode overview plus capture, diff, apply and import pages,
 * which are found by their two-word names. Everything is constexpr with static storage, so the
 * spans, views and pointers handed out stay valid for the whole program.
 */
#include "usage.h"

#include <string>

namespace kweave::cli {
namespace {

// Options several commands share, worded once.
constexpr std::string_view kJsonText = "print the result as JSON";
// Used in nearly every option table below, so the --verbose line reads the same on every page that
// lists it.
constexpr std::string_view kVerboseText = "write the device link's diagnostic lines to standard error";
// Used only by get and set. The by-MAC, reboot and factory-reset tables word --kind themselves,
// because there it chooses which family's command runs and defaults to rx.
constexpr std::string_view kKindText =
    "the kind of device: needed where a setting differs by kind; settings\n"
    "of one kind only imply it; otherwise it changes nothing on the wire";
// Shared by every command that scans before doing its work. scan words its own --time as
// listening, since the scan is all it does.
constexpr std::string_view kScanTimeText = "scan for N whole seconds first, 1 to 3600 (default 3)";

// Each entry pairs an option as written in the synopsis with its explanation. A \n inside the text
// puts the rest on a further line.
constexpr OptionHelp kScanOptions[] = {
    {"--time N", "listen for answers for N whole seconds, 1 to 3600 (default 3)"},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
// The 3 seconds in the first example is the --time default stated just above; change both
// together.
constexpr ExampleHelp kScanExamples[] = {
    {"kweave scan", "list every device that answers within 3 seconds"},
    {"kweave scan --time 5 --json", "listen 5 seconds, print a JSON array"},
};

// get and set share this table because both take the same --kind, --json and --verbose.
constexpr OptionHelp kGetSetOptions[] = {
    {"--kind tx|rx", kKindText},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
// The two examples show get with --kind and without it.
constexpr ExampleHelp kGetExamples[] = {
    {"kweave get 192.168.1.20 version --kind tx", "the transmitter firmware version of one Tx"},
    {"kweave get 192.168.1.31 tx-ip", "which transmitter a receiver shows"},
};
// The second example passes three values after the setting name: address, netmask and gateway
// together.
constexpr ExampleHelp kSetExamples[] = {
    {"kweave set 192.168.1.20 bitrate-hd 4000", "the HD stream of a Tx at 4000 kbps"},
    {"kweave set 192.168.1.31 ip 192.168.1.40 255.255.255.0 192.168.1.1", "new fixed addresses, by IP"},
};

// Unlike get and set, --kind here chooses which family's command is sent, and it defaults to rx.
constexpr OptionHelp kByMacOptions[] = {
    {"--kind tx|rx", "which family's command runs (default rx); both kinds understand the same one"},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
// The MAC appears bare and with colons; the MAC note at the end also allows dashes.
constexpr ExampleHelp kByMacExamples[] = {
    {"kweave set-by-mac 001A2B3C4D5E group 3", "route a receiver to the transmitter in group 3"},
    {"kweave set-by-mac 00:1A:2B:3C:4D:5E name \"Hall left\"", "rename a device"},
};

// --address, --netmask and --gateway go together as one alternative to --dhcp, as the ip synopsis
// groups them.
constexpr OptionHelp kIpOptions[] = {
    {"--address A", "the new IPv4 address (with --netmask and --gateway)"},
    {"--netmask M", "the new netmask"},
    {"--gateway G", "the new gateway"},
    {"--dhcp on|off", "switch DHCP on or off"},
    {"--reboot", "restart the device once every change is confirmed, so they take effect"},
    {"--verbose", kVerboseText},
};
// The first example sets all three addresses and then reboots. The ip page describes that order:
// addresses, then DHCP mode, then the restart only once every change is confirmed.
constexpr ExampleHelp kIpExamples[] = {
    {"kweave ip 001A2B3C4D5E --address 192.168.1.30 --netmask 255.255.255.0 --gateway 192.168.1.1 --reboot",
     "fixed addresses for a device, then a restart"},
    {"kweave ip 001A2B3C4D5E --dhcp on", "let the device take its address from DHCP"},
};

// --mac switches reboot from the IPv4 address to the MAC. That is the second synopsis line, which
// takes no --kind.
constexpr OptionHelp kRebootOptions[] = {
    {"--mac M", "reach the device by MAC instead of by IPv4 address"},
    {"--kind tx|rx", "which family's command runs on an address (default rx)"},
    {"--verbose", kVerboseText},
};
// The second example shows why --mac exists: a device outside the PC's subnet is reached only by
// MAC, as check's page also says.
constexpr ExampleHelp kRebootExamples[] = {
    {"kweave reboot 192.168.1.20 --kind tx", "restart a transmitter"},
    {"kweave reboot --mac 001A2B3C4D5E", "restart a device outside the PC's subnet"},
};

// factory-reset takes no --json, so its table holds only --kind and --verbose.
constexpr OptionHelp kFactoryResetOptions[] = {
    {"--kind tx|rx", "which family's command runs (default rx)"},
    {"--verbose", kVerboseText},
};
// The description points out that addresses survive the reset, in line with the page text saying
// addresses and firmware stay.
constexpr ExampleHelp kFactoryResetExamples[] = {
    {"kweave factory-reset 192.168.1.31", "settings back to factory values; addresses stay"},
};

// The upgrade option table used by this file's command rows. The --type text records that --all-tx
// defaults to tx and that --all-rx fits only rx.
constexpr OptionHelp kUpgradeOptions[] = {
    {"--type tx|encoder|rx",
     "the kind of image in the file: tx = transmitter firmware, encoder = the\n"
     "transmitter's encoder firmware, rx = receiver firmware (with --all-tx\n"
     "the default is tx; with --all-rx only rx fits)"},
    {"--all-tx, --all-rx", "upgrade every transmitter, or every receiver, that answers the scan"},
    {"--dry-run", "with --all-tx or --all-rx: list the devices that would be upgraded, send nothing"},
    {"--time N", kScanTimeText},
    {"--json", "with --all-tx or --all-rx: print the targets or the summary as JSON"},
    {"--verbose", kVerboseText},
};
// One single-device upgrade and two fleet forms, one of them a dry run that sends nothing.
constexpr ExampleHelp kUpgradeExamples[] = {
    {"kweave upgrade 192.168.1.20 tx_fw.pkg --type tx", "one transmitter's firmware"},
    {"kweave upgrade --all-rx rx_fw.pkg --dry-run", "which receivers a fleet upgrade would reach"},
    {"kweave upgrade --all-tx enc_fw.bin --type encoder", "the encoder firmware of every transmitter"},
};

// --json and --csv are alternatives, as the inventory synopsis writes them. The JSON text's null
// stands where the table shows ----- for a value not read.
constexpr OptionHelp kInventoryOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", "print a JSON array, one object per device; values not read are null"},
    {"--csv", "print comma-separated values with a header line"},
    {"--verbose", kVerboseText},
};
// The CSV example redirects to a file, so the header line and rows land there, ready for a
// spreadsheet.
constexpr ExampleHelp kInventoryExamples[] = {
    {"kweave inventory", "a table of every device and its state"},
    {"kweave inventory --csv > site.csv", "the same for a spreadsheet"},
};

// check has no option of its own beyond scan time, JSON output and diagnostics.
constexpr OptionHelp kCheckOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", "print the problems as JSON"},
    {"--verbose", kVerboseText},
};
// Uses check's exit code: 0 only when no problem was found, so the echo runs only then.
constexpr ExampleHelp kCheckExamples[] = {
    {"kweave check && echo routing is clean", "use the exit code in a script"},
};

// The --json text names all three parts the page describes: every version, the common ones and
// those marked as odd.
constexpr OptionHelp kVersionsOptions[] = {
    {"--time N", kScanTimeText},
    {"--json", "print the versions, the common ones and the odd ones out as JSON"},
    {"--verbose", kVerboseText},
};
// One example, matching the page's use: finding the devices whose version differs from the most
// common.
constexpr ExampleHelp kVersionsExamples[] = {
    {"kweave versions", "spot the devices that missed the last upgrade"},
};

// --count is watch's only end besides Ctrl-C. At one refresh a second, --count 10 stops about ten
// seconds after the scan.
constexpr OptionHelp kWatchOptions[] = {
    {"--time N", kScanTimeText},
    {"--count N", "stop after N refreshes instead of at Ctrl-C"},
    {"--json", "print one JSON object per line for every device whose state changed"},
    {"--verbose", kVerboseText},
};
// Each changed device is one JSON object on its own line, so >> builds one log over several runs.
constexpr ExampleHelp kWatchExamples[] = {
    {"kweave watch", "a live table until Ctrl-C"},
    {"kweave watch --json >> site.log", "a log of every change, one JSON object per line"},
};

// The two options stand where the command name would, as help's synopsis shows with COMMAND |
// --man | --bash-completion.
constexpr OptionHelp kHelpOptions[] = {
    {"--man", "print the whole help as a man page (roff), e.g. kweave help --man | man -l -"},
    {"--bash-completion",
     "print a bash completion script for kweave, e.g.\nsource <(kweave help --bash-completion)"},
};
// The page for a single command is reached by naming it after help.
constexpr ExampleHelp kHelpExamples[] = {
    {"kweave help check", "what check looks for and how it ends"},
};

// Named once because each of the four mode option tables below lists --file with this text.
constexpr std::string_view kModeFileText = "the mode file to use instead of this computer's (the window's)";
// The mode overview's table gathers the subcommands' options. Texts beginning capture:, import: or
// delete: say which subcommand takes each one.
constexpr OptionHelp kModeOptions[] = {
    {"--file PATH", kModeFileText},
    {"--time N", kScanTimeText},
    {"--replace", "capture, import: replace a mode of the same name"},
    {"--name NAME", "import: store the one mode of the file under this name"},
    {"--all", "delete: every mode of that name, not only the first"},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
// Shared by the diff and apply pages, which take the same options.
constexpr OptionHelp kModeScanOptions[] = {
    {"--file PATH", kModeFileText},
    {"--time N", kScanTimeText},
    {"--json", kJsonText},
    {"--verbose", kVerboseText},
};
// The longer --replace text promises that an existing name is refused before any scan. Capture's
// behaviour has to keep to that wording.
constexpr OptionHelp kModeCaptureOptions[] = {
    {"--replace", "replace a mode of the same name (without it, an existing name is\nrefused before anything is scanned)"},
    {"--file PATH", kModeFileText},
    {"--time N", kScanTimeText},
    {"--json", "print the stored mode as JSON"},
    {"--verbose", kVerboseText},
};
// For the import/export page; the export: and import: prefixes say which direction takes each
// option.
constexpr OptionHelp kModeMoveOptions[] = {
    {"--json", "export: JSON instead of the mode file's XML"},
    {"--name NAME", "import: store the one mode of the file under this name"},
    {"--replace", "import: replace modes of the same names"},
    {"--file PATH", kModeFileText},
    {"--verbose", kVerboseText},
};
// The overview's examples go from capture through diff and apply to export, the order in which one
// would use a mode.
constexpr ExampleHelp kModeExamples[] = {
    {"kweave mode capture Evening", "store the devices on the LAN as the mode Evening"},
    {"kweave mode diff Evening", "what applying Evening would change; nothing is sent"},
    {"kweave mode apply Evening", "send it, then read every value back"},
    {"kweave mode export Evening --json > evening.json", "take a mode to another site"},
};
// The quotes let a mode name hold spaces, and the second example combines --replace with a longer
// scan.
constexpr ExampleHelp kModeCaptureExamples[] = {
    {"kweave mode capture \"Before the show\"", "keep the routing as it is now"},
    {"kweave mode capture Evening --replace --time 5", "scan 5 seconds and overwrite Evening"},
};
// Both outputs describe the same comparison, and the JSON form also lists the devices not found.
constexpr ExampleHelp kModeDiffExamples[] = {
    {"kweave mode diff Evening", "one line per value: device, value, old -> new"},
    {"kweave mode diff Evening --json", "the same as JSON, with the devices not found"},
};
// The second example relies on apply's exit code of 1 when a device failed or was absent.
constexpr ExampleHelp kModeApplyExamples[] = {
    {"kweave mode apply Evening", "send Evening and report per device whether it took"},
    {"kweave mode apply Evening --json || echo 'not all devices took it'", "for scripts"},
};
// The third example imports a whole mode file from another computer. Import takes that as well as
// a single exported mode.
constexpr ExampleHelp kModeMoveExamples[] = {
    {"kweave mode export Evening --json > evening.json", "the mode as JSON"},
    {"kweave mode import evening.json --name \"Evening (hall B)\"", "store it here under another name"},
    {"kweave mode import old-pc/XMLTEST.XML", "every mode of another computer's mode file"},
};

// Rows in the order the overview lists them; the scan comes first: it is
// what most people run first.
constexpr CommandHelp kCommands[] = {
    {Command::Scan, "scan", "kweave scan [--time N] [--json] [--verbose]",
     "find the transmitters (Tx) and receivers (Rx) on the LAN; one line per\n"
     "device: kind, device ID, name, group ID, IPv4 address, MAC address",
     "Broadcasts the discovery request once a second and lists every device\n"
     "that answered: transmitters first, then receivers, each in name, group ID\n"
     "and address order. The fields of a line are separated by tabs.",
     kScanOptions, kScanExamples},
    {Command::Get, "get", "kweave get <ip> <setting> [--kind tx|rx] [--json] [--verbose]",
     "read one setting of the device at <ip> (settings below)",
     "Reads one setting of the device with that IPv4 address and prints it.\n"
     "kweave help lists the settings and their values.",
     kGetSetOptions, kGetExamples},
    {Command::Set, "set", "kweave set <ip> <setting> <value> [--kind tx|rx] [--json] [--verbose]",
     "change one setting of the device at <ip>",
     "Changes one setting of the device with that IPv4 address. The device's\n"
     "answer confirms the command; the value is not read back.",
     kGetSetOptions, kSetExamples},
    {Command::SetByMac, "set-by-mac", "kweave set-by-mac <mac> name|group|id <value> [--kind tx|rx] [--json] [--verbose]",
     "change the name, group ID or device ID (0 to 255) of the device with\n"
     "that MAC, by broadcast; works across subnets",
     "Sends the change as a broadcast addressed to the device's MAC, the way\n"
     "the window's Update does, so it reaches devices outside the PC's subnet.\n"
     "A receiver shows the transmitter whose group ID equals its own.",
     kByMacOptions, kByMacExamples},
    {Command::Ip, "ip", "kweave ip <mac> (--address A --netmask M --gateway G | --dhcp on|off) [--reboot] [--verbose]",
     "set fixed addresses or DHCP of the device with that MAC, by broadcast;\n"
     "--reboot restarts it afterwards so new addresses take effect",
     "Sets the addresses first, then the DHCP mode, and restarts the device\n"
     "only when every change was confirmed, so it is never restarted half\n"
     "configured.",
     kIpOptions, kIpExamples},
    {Command::Reboot, "reboot", "kweave reboot <ip> [--kind tx|rx] [--verbose]\nkweave reboot --mac <mac> [--verbose]",
     "restart a device, by IPv4 address or by MAC", "Restarts one device.", kRebootOptions, kRebootExamples},
    {Command::FactoryReset, "factory-reset", "kweave factory-reset <ip> [--kind tx|rx] [--verbose]",
     "put a device back to its factory settings",
     "Returns every setting of the device to its factory value. Its addresses\n"
     "and firmware stay.",
     kFactoryResetOptions, kFactoryResetExamples},
    {Command::Upgrade, "upgrade",
     "kweave upgrade <ip> <file> --type tx|encoder|rx [--verbose]\n"
     "kweave upgrade --all-tx|--all-rx <file> [--type tx|encoder] [--dry-run] [--time N] [--json] [--verbose]",
     "upload a firmware image to one device, or to every transmitter or\n"
     "receiver one after another",
     "Uploads the image in chunks and waits until the device has written it;\n"
     "progress goes to standard error. With --all-tx or --all-rx it scans\n"
     "first, then upgrades the devices of that kind one after another, shows\n"
     "which device of how many is under way, and ends with a summary table.\n"
     "A device that does not answer at its address, or where another device\n"
     "answers, is skipped; so are devices outside the PC's subnet. Ctrl-C\n"
     "stops after the device under way. The exit code is 1 when any device\n"
     "was not upgraded.",
     kUpgradeOptions, kUpgradeExamples},
    {Command::Inventory, "inventory", "kweave inventory [--time N] [--json | --csv] [--verbose]",
     "scan, then read every device's firmware versions, link, video lock,\n"
     "HDCP, IP configuration and DHCP",
     "Scans, then asks every device for its MAC address (so an address two\n"
     "devices share shows), firmware versions, link, video lock, HDCP, IP\n"
     "configuration and DHCP mode by IPv4 address. A device that does not\n"
     "answer stays in the list as unreachable; one outside the PC's subnet is\n"
     "read by MAC (addresses and DHCP only). Values not read show as -----.\n"
     "The exit code is 1 when a device did not answer.",
     kInventoryOptions, kInventoryExamples},
    {Command::Check, "check", "kweave check [--time N] [--json] [--verbose]",
     "scan and report routing and addressing problems with the devices\n"
     "involved; exit code 1 when there are any",
     "Scans and reports: transmitters sharing a group ID, receivers whose\n"
     "group ID no transmitter has, IPv4 addresses used by more than one\n"
     "device, device IDs used twice among the transmitters or among the\n"
     "receivers, and devices outside the PC's subnet, which only commands by\n"
     "MAC reach. Nothing but the scan is sent. The exit code is 0 when there\n"
     "is no problem, 1 when there is.",
     kCheckOptions, kCheckExamples},
    {Command::Versions, "versions", "kweave versions [--time N] [--json] [--verbose]",
     "a table of the Tx, encoder and Rx firmware versions with the odd ones\n"
     "out marked",
     "Scans and reads every device's firmware versions. In each column (Tx\n"
     "firmware, encoder firmware, Rx firmware) the version most devices run is\n"
     "the common one; a version that differs is marked with *. When no single\n"
     "version is the most common, every version of that column is marked.\n"
     "The exit code is 1 when a device did not answer.",
     kVersionsOptions, kVersionsExamples},
    {Command::Watch, "watch", "kweave watch [--time N] [--count N] [--json] [--verbose]",
     "a live table of link, video lock, HDCP and, for receivers, the\n"
     "transmitter shown; refreshed once a second until Ctrl-C",
     "Scans, then asks every device once a second for its link, video lock\n"
     "and HDCP state and every receiver for the transmitter it shows. On a\n"
     "terminal the table stays in place and only rows that change are\n"
     "redrawn; elsewhere every change is one line with the time in front.",
     kWatchOptions, kWatchExamples},
    {Command::Mode, "mode",
     "kweave mode list [--file PATH] [--json]\n"
     "kweave mode show|export NAME [--file PATH] [--json]\n"
     "kweave mode delete NAME [--all] [--file PATH] [--json]\n"
     "kweave mode capture NAME [--replace] [--time N] [--file PATH] [--json] [--verbose]\n"
     "kweave mode diff|apply NAME [--time N] [--file PATH] [--json] [--verbose]\n"
     "kweave mode import FILE [--name NAME] [--replace] [--file PATH] [--json]",
     "routing presets (modes) on the window's mode file: list, show, capture\n"
     "the live devices, diff and apply with read-back, delete, export, import",
     "Works on the same mode file as the window's \"Pre edit mode\" page, in the\n"
     "same format and with the same crash-safe save. list names the modes,\n"
     "show prints one, delete removes the first of that name (with --all every\n"
     "one), as the window does. capture, diff and apply scan first:\n"
     "capture stores the devices found as a mode; diff prints what applying\n"
     "would send and sends nothing; apply sends like the window's Update and\n"
     "reads every value back by MAC. export and import move modes between\n"
     "sites. kweave help mode capture|diff|apply|import has the details.",
     kModeOptions, kModeExamples},
    {Command::Mode, "mode capture", "kweave mode capture NAME [--replace] [--time N] [--file PATH] [--json] [--verbose]",
     "store the devices on the LAN as a mode",
     "Scans and stores every device found as a row of the mode: device ID,\n"
     "name, group ID and MAC, transmitters and receivers apart, as the window\n"
     "saves its lists. A name already in the file is refused unless --replace\n"
     "is given; the replaced mode moves to the end of the list, as in the\n"
     "window. A scan that finds no device stores nothing.",
     kModeCaptureOptions, kModeCaptureExamples},
    {Command::Mode, "mode diff", "kweave mode diff NAME [--time N] [--file PATH] [--json] [--verbose]",
     "what applying a mode would send; nothing is sent",
     "Scans, then compares every row of the mode with the device of the same\n"
     "MAC the way the window's Update does, and prints one line per value\n"
     "that would be sent: device, value, old -> new. Where what goes out\n"
     "differs from the mode's text (a name longer than 32 bytes is cut, a\n"
     "number is cut to the command's width) it says so. Rows whose device was\n"
     "not found are listed apart; nothing is sent to them. Only the scan goes\n"
     "out.",
     kModeScanOptions, kModeDiffExamples},
    {Command::Mode, "mode apply", "kweave mode apply NAME [--time N] [--file PATH] [--json] [--verbose]",
     "send a mode to the devices and check that it took",
     "Scans and sends exactly what mode diff lists, in the same order: every\n"
     "transmitter row before the receivers, within a device the name, then\n"
     "the group ID, then the device ID, each as a broadcast addressed to the\n"
     "device's MAC. Then it reads every value it sent back from its device by\n"
     "MAC and reports per device: took, failed (no reply to the command, or\n"
     "the device reports another value), unchanged, or absent (not found by\n"
     "the scan). The exit code is 1 when a device failed or was absent.",
     kModeScanOptions, kModeApplyExamples},
    {Command::Mode, "mode import", "kweave mode import FILE [--name NAME] [--replace] [--file PATH] [--json]\n"
     "kweave mode export NAME [--json] [--file PATH]",
     "move modes between sites",
     "export prints one mode: as JSON with --json (cells as text, exactly as\n"
     "stored), otherwise as a mode file holding only that mode. import reads\n"
     "either form, or a whole mode file of another computer (every mode in\n"
     "it), from FILE or, with -, from standard input. Every row must hold a\n"
     "device ID 0-255, a group ID 0-65535 and a MAC as twelve upper-case hex\n"
     "digits. A file that is malformed, or a name already stored (without\n"
     "--replace), is refused with the reason, and the mode file is not\n"
     "touched.",
     kModeMoveOptions, kModeMoveExamples},
    {Command::Help, "help", "kweave help [COMMAND | --man | --bash-completion]\nkweave --version",
     "this overview; with a command, its page with examples",
     "Without a command, lists every command and setting. With one, explains\n"
     "it with examples. kweave --version prints the version.",
     kHelpOptions, kHelpExamples},
};

// Notes shown apart from any one command. The exit code note states the general meaning of 0, 1
// and 2.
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

// The array converts to a span of its fixed length, so every row is included, the mode subpages
// and help among them.
std::span<const CommandHelp> commandHelp() { return kCommands; }
// A span over the static notes array, valid for the whole program.
std::span<const NoteHelp> generalNotes() { return kNotes; }
// A view of a string literal, so it never dangles.
std::string_view toolSummary() {
    return "find, route, configure and upgrade K-Weave video transmitters and receivers";
}

// An exact name match comes first, in table order. "mode" finds the overview row, and "mode
// capture" finds its own page.
const CommandHelp* findCommandHelp(std::string_view topic) {
    for (const CommandHelp& help : kCommands) {
        if (help.name == topic) return &help;
    }
    // Without an exact page, the lookup retries with the text before the first space. "mode
    // export" has no row, so it falls back to the mode overview, while "mode import" matches
    // directly.
    const size_t space = topic.find(' ');
    // A single unknown word, or an empty topic, has no row and no space, so the result is null.
    if (space == std::string_view::npos) return nullptr;
    // The prefix holds no space, so the recursion goes at most one level deep. "mode capture
    // extra" finds the mode overview, not the capture page.
    return findCommandHelp(topic.substr(0, space));
}

}  // namespace kweave::cli
