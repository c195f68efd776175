/*
 * Implements kweave set-by-mac. It parses a MAC, a field word and a value into ByMacOptions, opens
 * a device session and broadcasts that one setting to the device with that MAC. It then reports
 * the result as a line of text or as a JSON document. Parsing finishes before the session opens,
 * so a bad argument sends nothing. The help text, options and examples are bundled into
 * kSetByMacCommand, whose run hook hands parseByMacArgs and runSetByMac to parseThenRun.
 */
#include "by_mac_command.h"

#include <cstring>

#include "cli_output.h"
#include "command_table.h"
#include "common_args.h"
#include "device_name.h"
#include "device_session.h"
#include "devicelink.h"
#include "fleet_json.h"
#include "mac_text.h"
#include "shared_help.h"

namespace kweave::cli {

using namespace fleet;

using core::MacField;

namespace {

// Longest name accepted, in bytes. It equals the device's name field, so sendField's copy always
// fits.
constexpr size_t kMaxNameBytes = kDeviceNameSize;

const char* fieldName(MacField field) { return core::macFieldArgument(field); }

// Maps the second positional word to a field. A word the core lookup does not recognise leaves out
// unchanged and fills error.
bool parseField(const std::string& text, MacField& out, std::string& error) {
    if (const std::optional<MacField> field = core::macFieldOfArgument(text)) {
        out = *field;
        return true;
    }
    error = "set-by-mac sets name, group or id, not \"" + text + "\"";
    return false;
}

// Reads the value according to options.field, so the field must already be parsed. Names are
// checked by byte count, not character count, so a name of multi-byte UTF-8 characters reaches the
// limit sooner than its length in characters suggests.
bool parseFieldValue(const std::string& text, ByMacOptions& options, std::string& error) {
    if (options.field == MacField::Name) {
        if (text.size() > kMaxNameBytes) {
            error = "name is " + std::to_string(text.size()) + " bytes long; at most 32 bytes of UTF-8 fit";
            return false;
        }
        options.name = text;
        return true;
    }
    // Group and id take a whole number from 0 up to that field's own maximum, and the same maximum
    // feeds the error message.
    const long max = core::largestNumber(options.field);
    const auto number = parseWhole(text, 0, max);
    if (!number) {
        error = std::string(fieldName(options.field)) + " expects a whole number from 0 to " + std::to_string(max) +
                ", got \"" + text + "\"";
        return false;
    }
    options.number = static_cast<int>(*number);
    return true;
}

int sendField(const ByMacOptions& options) {
    // Zero-filled, so a name shorter than the field arrives NUL-padded. parseFieldValue has
    // already capped the length, which keeps the copy inside the buffer.
    uint8_t name[kDeviceNameSize] = {};
    std::memcpy(name, options.name.data(), options.name.size());
    // The tx flag only chooses which family's entry point sends. A nonzero return is reported by
    // runSetByMac as no device confirming.
    return core::sendByMac(options.kind == Kind::Tx, options.field, name, options.number, options.mac.data());
}

std::string valueText(const ByMacOptions& options) {
    // Names pass through singleLine, so a name holding a line break still prints as one line.
    return options.field == MacField::Name ? fleet::singleLine(options.name) : std::to_string(options.number);
}

std::string jsonRecord(const ByMacOptions& options) {
    // The JSON value is a string for a name and a number for group or id.
    const fleet::Json value = options.field == MacField::Name ? fleet::Json(options.name) : fleet::Json(options.number);
    return fleet::jsonDocument(fleet::macSettingJson(options.mac, fieldName(options.field), value));
}

}  // namespace

bool parseByMacArgs(const ArgList& args, ByMacOptions& options, std::string& error) {
    if (!positionalCount(args, 3, "set-by-mac", "<mac> name|group|id <value>", error)) return false;
    // Filled into a local copy and assigned at the end, so options is left untouched when any step
    // fails.
    ByMacOptions parsed;
    if (!macArg(args.positionals[0], parsed.mac, error)) return false;
    if (!parseField(args.positionals[1], parsed.field, error)) return false;
    // Must follow parseField because the rules for the value depend on the field.
    if (!parseFieldValue(args.positionals[2], parsed, error)) return false;
    if (!kindOption(args, parsed.kind, error)) return false;
    parsed.json = args.has("--json");
    parsed.verbose = args.has("--verbose");
    if (!parseOneInterface(args, parsed.adapter, error)) return false;
    options = parsed;
    return true;
}

int runSetByMac(const ByMacOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    // A nonzero code from opening the session is passed straight out, and nothing is sent.
    if (const int failure = session.openThrough(options.adapter, options.verbose, err); failure != 0) return failure;
    if (sendField(options) != 0) {
        std::fprintf(err, "kweave: no device with MAC %s confirmed the new %s\n",
                     core::macText(options.mac.data()).c_str(), fieldName(options.field));
        return 1;
    }
    // Plain output reads, for example, "group of MAC set to 3", with the MAC in macText form.
    const std::string text = options.json
                                 ? jsonRecord(options)
                                 : std::string(fieldName(options.field)) + " of " + core::macText(options.mac.data()) +
                                       " set to " + valueText(options) + "\n";
    return writeResult(text, out, err);
}

namespace {

// Options listed on the help page. --kind defaults to rx, matching the default in ByMacOptions.
constexpr OptionHelp kByMacOptions[] = {
    {"--kind tx|rx", "which family's command runs (default rx); both kinds understand the same one"},
    {"--json", kJsonText},
    kInterfaceOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kByMacExamples[] = {
    {"kweave set-by-mac 001A2B3C4D5E group 3", "route a receiver to the transmitter in group 3"},
    {"kweave set-by-mac 001A2B3C4D5E group 3 --interface eth0.20", "the same for a receiver on VLAN 20"},
    {"kweave set-by-mac 00:1A:2B:3C:4D:5E name \"Hall left\"", "rename a device"},
};

}  // namespace

extern const CommandSpec kSetByMacCommand = {
    .help = {"set-by-mac",
             "kweave set-by-mac <mac> name|group|id <value> [--kind tx|rx] [--json] [--interface NAME] [--verbose]",
             "change the name, group ID or device ID (0 to 255) of the device with\n"
             "that MAC, by broadcast; works across subnets",
             "Sends the change as a broadcast addressed to the device's MAC, the way\n"
             "the window's Update does, so it reaches devices outside the PC's subnet.\n"
             "A receiver shows the transmitter whose group ID equals its own.",
             kByMacOptions, kByMacExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseByMacArgs, runSetByMac); },
};

}  // namespace kweave::cli
