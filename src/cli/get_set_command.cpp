/*
 * Reads or changes one named setting on one device. parseGetSetArgs resolves the address, the
 * setting, which kind's operations to use, and for set the value words. runGet and runSet open a
 * session through at most one interface, call that kind's get or set operation, and print plain
 * text or a JSON record. A non-zero result from the device prints the reply failure and exits with
 * 1. Two command specs tie the help text to a parse-then-run pair.
 */
#include "get_set_command.h"

#include "cli_output.h"
#include "command_table.h"
#include "common_args.h"
#include "device_session.h"
#include "fleet_json.h"
#include "network_settings.h"
#include "reply_failure.h"
#include "setting_words.h"
#include "shared_help.h"

namespace kweave::cli {

using namespace fleet;

namespace {

const char* kindNoun(Kind kind) { return kind == Kind::Tx ? "transmitter" : "receiver"; }

// Which family's operations run. Settings that mean the same on both kinds
// default to the receiver family: the two send identical requests.
bool resolveKind(const core::Setting& setting, const ArgList& args, Kind& kind, std::string& error) {
    // Settings on both kinds: if kindMatters is set, --kind is required; otherwise no --kind picks
    // Rx. Settings on one kind: a --kind naming the other kind is an error.
    Kind given = Kind::Any;
    if (!kindOption(args, given, error)) return false;
    const std::string name(setting.name);
    if (setting.tx.exists() && setting.rx.exists()) {
        if (setting.kindMatters && given == Kind::Any) {
            error = name + " is a different command on a transmitter and on a receiver: add --kind tx or --kind rx";
            return false;
        }
        kind = given == Kind::Any ? Kind::Rx : given;
        return true;
    }
    const Kind only = setting.tx.exists() ? Kind::Tx : Kind::Rx;
    if (given != Kind::Any && given != only) {
        error = name + " is a " + kindNoun(only) + " setting, not available with --kind " + kindWord(given);
        return false;
    }
    kind = only;
    return true;
}

core::Family familyOf(Kind kind) { return kind == Kind::Tx ? core::Family::Tx : core::Family::Rx; }

// options.setting must be non-null, which parseGetSetArgs ensures before options is assigned.
const core::KindOps& opsFor(const GetSetOptions& options) { return options.setting->ops(familyOf(options.kind)); }

std::string jsonRecord(const GetSetOptions& options, const core::SettingValue& value) {
    return fleet::jsonDocument(fleet::settingRecordJson(options.address, *options.setting, value));
}

// Called right after the failed command, on its thread.
int deviceFailure(const GetSetOptions& options, const char* verb, std::FILE* err) {
    // Always returns 1, so each run function can return the result directly.
    std::fprintf(err, "kweave: %s %s when %s %s\n", formatIpv4(options.address.data()).c_str(),
                 core::replyFailureText().c_str(), verb, std::string(options.setting->name).c_str());
    return 1;
}

}  // namespace

bool parseGetSetArgs(bool set, const ArgList& args, GetSetOptions& options, std::string& error) {
    const char* command = set ? "set" : "get";
    // set needs at least one value word. Any further words also go to parseSettingWords; the ip
    // setting, for example, takes address, mask and gateway.
    const size_t minimum = set ? 3 : 2;
    if (args.positionals.size() < minimum) {
        error = std::string(command) + (set ? " needs <ip> <setting> <value>" : " needs <ip> <setting>");
        return false;
    }
    GetSetOptions parsed;
    if (!addressArg(args.positionals[0], parsed.address, error)) return false;
    // Checks run in order: count, address, setting name, kind, extra get words, readability,
    // value. The first one that fails decides the message.
    parsed.setting = core::findSetting(args.positionals[1]);
    if (parsed.setting == nullptr) {
        error = "unknown setting \"" + args.positionals[1] + "\" (kweave help lists them)";
        return false;
    }
    if (!resolveKind(*parsed.setting, args, parsed.kind, error)) return false;
    const core::KindOps& ops = parsed.setting->ops(familyOf(parsed.kind));
    const std::string name(parsed.setting->name);
    // get rejects extra words only after the setting and kind resolved, so an unknown setting is
    // reported first.
    if (!set && args.positionals.size() > 2) {
        error = "get takes only <ip> <setting>";
        return false;
    }
    if (!set && ops.get == nullptr) {
        error = name + " cannot be read";
        return false;
    }
    if (set && ops.set == nullptr) {
        error = name + " can only be read";
        return false;
    }
    if (set) {
        // The value words are every positional from the third one on.
        const std::vector<std::string> words(args.positionals.begin() + 2, args.positionals.end());
        if (!parseSettingWords(*parsed.setting, words, parsed.value, error)) return false;
    }
    parsed.json = args.has("--json");
    parsed.verbose = args.has("--verbose");
    if (!parseOneInterface(args, parsed.adapter, error)) return false;
    // options is assigned only after every check passed.
    options = parsed;
    return true;
}

int runGet(const GetSetOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.openThrough(options.adapter, options.verbose, err); failure != 0) return failure;
    core::SettingValues values;
    // get fills values, which is indexed by setting id; only this setting's entry is read. A
    // non-zero return means the device did not answer properly.
    if (opsFor(options).get(options.address.data(), values) != 0) return deviceFailure(options, "reading", err);
    const core::SettingValue& value = values[options.setting->id];
    const std::string text = options.json ? jsonRecord(options, value) : settingText(*options.setting, value) + "\n";
    return writeResult(text, out, err);
}

int runSet(const GetSetOptions& options, std::FILE* out, std::FILE* err) {
    DeviceSession session;
    if (const int failure = session.openThrough(options.adapter, options.verbose, err); failure != 0) return failure;
    // The device's answer confirms the command; the value is not read back, and the printed text
    // repeats the parsed value.
    if (opsFor(options).set(options.address.data(), options.value) != 0) return deviceFailure(options, "setting", err);
    const std::string text = options.json
                                 ? jsonRecord(options, options.value)
                                 : std::string(options.setting->name) + " of " + formatIpv4(options.address.data()) +
                                       " set to " + settingText(*options.setting, options.value) + "\n";
    return writeResult(text, out, err);
}

namespace {

// get and set share the same options help.
constexpr OptionHelp kGetSetOptions[] = {
    {"--kind tx|rx", kKindText},
    {"--json", kJsonText},
    kInterfaceOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kGetExamples[] = {
    {"kweave get 192.168.1.20 version --kind tx", "the transmitter firmware version of one Tx"},
    {"kweave get 192.168.1.31 tx-ip", "which transmitter a receiver shows"},
};
constexpr ExampleHelp kSetExamples[] = {
    {"kweave set 192.168.1.20 bitrate-hd 4000", "the HD stream of a Tx at 4000 kbps"},
    {"kweave set 192.168.1.31 ip 192.168.1.40 255.255.255.0 192.168.1.1", "new fixed addresses, by IP"},
};

bool parseGetArgs(const ArgList& args, GetSetOptions& options, std::string& error) {
    return parseGetSetArgs(false, args, options, error);
}
bool parseSetArgs(const ArgList& args, GetSetOptions& options, std::string& error) {
    return parseGetSetArgs(true, args, options, error);
}

}  // namespace

// The help fields give the name, usage, one-line summary, description, options and examples. run
// parses the arguments first and runs only if parsing succeeds.
extern const CommandSpec kGetCommand = {
    .help = {"get", "kweave get <ip> <setting> [--kind tx|rx] [--json] [--interface NAME] [--verbose]",
             "read one setting of the device at <ip> (settings below)",
             "Reads one setting of the device with that IPv4 address and prints it.\n"
             "kweave help lists the settings and their values.",
             kGetSetOptions, kGetExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseGetArgs, runGet); },
};

extern const CommandSpec kSetCommand = {
    .help = {"set", "kweave set <ip> <setting> <value> [--kind tx|rx] [--json] [--interface NAME] [--verbose]",
             "change one setting of the device at <ip>",
             "Changes one setting of the device with that IPv4 address. The device's\n"
             "answer confirms the command; the value is not read back.",
             kGetSetOptions, kSetExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseSetArgs, runSet); },
};

}  // namespace kweave::cli
