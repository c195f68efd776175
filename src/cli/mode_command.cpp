#include "mode_command.h"

#include <initializer_list>
#include <string_view>

#include "cli_output.h"
#include "command_table.h"
#include "device_session.h"
#include "diagnostics.h"
#include "mode_apply.h"
#include "mode_check.h"
#include "mode_file_path.h"
#include "mode_import.h"
#include "mode_json.h"
#include "mode_live.h"
#include "mode_report.h"
#include "shared_help.h"
#include "text_table.h"
#include "value_text.h"

namespace kweave::cli {

namespace {

struct ActionShape {
    ModeAction action;
    std::string_view word;
    std::string_view positional;  // what follows the word, for messages; empty: nothing
    std::initializer_list<std::string_view> options;
};

const ActionShape kActions[] = {
    {ModeAction::List, "list", "", {"--file", "--json", "--verbose"}},
    {ModeAction::Show, "show", "NAME", {"--file", "--json", "--verbose"}},
    {ModeAction::Capture, "capture", "NAME",
     {"--file", "--json", "--verbose", "--time", "--replace", "--all-adapters", "--interface"}},
    {ModeAction::Diff, "diff", "NAME", {"--file", "--json", "--verbose", "--time", "--all-adapters", "--interface"}},
    {ModeAction::Apply, "apply", "NAME", {"--file", "--json", "--verbose", "--time", "--all-adapters", "--interface"}},
    {ModeAction::Delete, "delete", "NAME", {"--file", "--json", "--verbose", "--all"}},
    {ModeAction::Export, "export", "NAME", {"--file", "--json", "--verbose"}},
    {ModeAction::Import, "import", "FILE", {"--file", "--json", "--verbose", "--name", "--replace"}},
};

constexpr long kMaxScanSeconds = 3600;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

int fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "kweave: %s\n", message.c_str());
    return 1;
}

bool checkOptions(const ActionShape& shape, const ArgList& args, std::string& error) {
    for (const auto& [name, value] : args.options) {
        bool allowed = false;
        for (std::string_view option : shape.options) allowed = allowed || option == name;
        if (!allowed) {
            error = "mode " + std::string(shape.word) + " does not take " + name;
            return false;
        }
    }
    const size_t wanted = shape.positional.empty() ? 1 : 2;
    if (args.positionals.size() == wanted) return true;
    error = "mode " + std::string(shape.word) +
            (shape.positional.empty()
                 ? std::string(" takes no further arguments")
                 : (args.positionals.size() < wanted ? " needs " : " takes only ") + std::string(shape.positional));
    return false;
}

// Diagnostic lines of the device link and the store go to err with
// --verbose and nowhere otherwise, for as long as one command runs.
class DiagnosticsScope {
public:
    DiagnosticsScope(bool verbose, std::FILE* err) : stream_(verbose ? err : nullptr) { setDiagnosticStream(stream_); }
    ~DiagnosticsScope() { setDiagnosticsOff(); }
    DiagnosticsScope(const DiagnosticsScope&) = delete;
    DiagnosticsScope& operator=(const DiagnosticsScope&) = delete;
    std::FILE* stream() const { return stream_; }

private:
    std::FILE* stream_;
};

std::string modeFileOf(const ModeOptions& options) { return options.file.empty() ? modeFilePath() : options.file; }

// Loads the mode file and finds the mode; 0, or the exit code after saying why.
int loadMode(const ModeOptions& options, ModeFile& file, Mode& mode, std::FILE* err) {
    std::string error;
    if (!file.load(error)) return fail(err, error);
    if (!file.exists()) return fail(err, "there is no mode file at " + file.path());
    if (!file.find(options.name, mode))
        return fail(err, "no mode named " + quoted(options.name) + " in " + file.path());
    return 0;
}

int refuseExisting(const std::string& name, const ModeFile& file, std::FILE* err) {
    return fail(err,
                "a mode named " + quoted(name) + " is already in " + file.path() + "; add --replace to replace it");
}

int runList(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeFile file(modeFileOf(options));
    std::string error;
    if (!file.load(error)) return fail(err, error);
    const auto modes = file.list();
    return writeResult(options.json ? modeListJson(modes) : modeListText(modes, isTerminal(out)), out, err);
}

int runShow(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeFile file(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, file, mode, err); failure != 0) return failure;
    return writeResult(options.json ? modeJson(mode) + "\n" : modeShowText(mode, isTerminal(out)), out, err);
}

int runExport(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeFile file(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, file, mode, err); failure != 0) return failure;
    return writeResult(options.json ? modeJson(mode) + "\n" : modeDocumentBytes({mode}), out, err);
}

int runDelete(const ModeOptions& options, std::FILE* out, std::FILE* err, std::FILE* diagnostics) {
    ModeFile file(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, file, mode, err); failure != 0) return failure;
    const int removed = file.remove(options.name, options.all ? ModeCopies::Every : ModeCopies::First);
    std::string error;
    if (!file.save(error, diagnostics)) return fail(err, error);
    // Select Mode loads the first of several modes of one name; without
    // --all the next of them takes its place.
    const std::string kept = file.contains(options.name) ? "; another mode of that name remains (--all deletes every one)"
                                                         : std::string();
    const std::string text =
        options.json
            ? "{\"deleted\":" + modeNameJson(options.name) + ",\"copies\":" + std::to_string(removed) + "}\n"
            : "deleted mode " + quoted(options.name) + " from " + file.path() +
                  (removed > 1 ? " (" + std::to_string(removed) + " modes had that name)" : std::string()) + kept +
                  "\n";
    return writeResult(text, out, err);
}

int runCapture(const ModeOptions& options, std::FILE* out, std::FILE* err, std::FILE* diagnostics) {
    ModeFile file(modeFileOf(options));
    std::string error;
    if (!file.load(error)) return fail(err, error);
    if (file.contains(options.name) && !options.replace) return refuseExisting(options.name, file, err);

    DeviceSession session;
    if (const int failure = session.openFleet(options.adapters, options.verbose, err); failure != 0) return failure;
    const LiveDevices live = splitByKind(session.scan(options.seconds));
    if (live.tx.empty() && live.rx.empty()) return fail(err, "the scan found no devices; nothing was captured");
    const Mode mode = modeFromDevices(options.name, live);

    // The scan took seconds: the window may have saved meanwhile.
    if (!file.load(error)) return fail(err, error);
    if (file.contains(options.name) && !options.replace) return refuseExisting(options.name, file, err);
    file.remove(options.name);
    file.append(mode);
    if (!file.save(error, diagnostics)) return fail(err, error);
    const std::string text = options.json
                                 ? modeJson(mode) + "\n"
                                 : "captured mode " + quoted(mode.name) + " (" + std::to_string(mode.tx.rowCount()) +
                                       " Tx, " + std::to_string(mode.rx.rowCount()) + " Rx) in " + file.path() + "\n";
    return writeResult(text, out, err);
}

int runDiffOrApply(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeFile file(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, file, mode, err); failure != 0) return failure;

    DeviceSession session;
    if (const int failure = session.openFleet(options.adapters, options.verbose, err); failure != 0) return failure;
    const LiveDevices live = splitByKind(session.scan(options.seconds));
    if (options.action == ModeAction::Diff) {
        // Every value counts as confirmed: what diff lists is what apply
        // sends when every device answers.
        const auto sendNothing = [](const ValueChange&) { return 0; };
        const ModeUpdate update = runModeUpdate(mode, live.tx, live.rx, sendNothing, false);
        const bool aligned = isTerminal(out);
        return writeResult(options.json ? modeDiffJson(mode.name, update) : modeDiffText(mode.name, update, aligned),
                           out, err);
    }
    // Through several adapters each value goes out on its device's; the
    // device table then is each adapter's own, so the merged list's rows
    // are not written back to one.
    const auto send = [&session](const ValueChange& change) {
        const LinkContextScope use(session.linkForMac(change.mac.data()));
        return core::sendValueByMac(change);
    };
    const ModeUpdate update = runModeUpdate(mode, live.tx, live.rx, send, session.adapters() == nullptr);
    const ApplyReport report = verifyModeUpdate(mode, update, live.tx, live.rx,
                                                [&session](const DeviceEntry& d) { return session.linkFor(d); });
    const bool aligned = isTerminal(out);
    if (const int failure = writeResult(options.json ? modeApplyJson(report) : modeApplyText(report, aligned), out, err);
        failure != 0)
        return failure;
    return report.count(DeviceResult::Failed) + report.count(DeviceResult::Absent) > 0 ? 1 : 0;
}

int runImport(const ModeOptions& options, std::FILE* out, std::FILE* err, std::FILE* diagnostics) {
    std::vector<Mode> modes;
    std::string error;
    if (!readImportFile(options.source, modes, error)) return fail(err, error);
    if (!prepareImport(options.name, modes, error)) return fail(err, options.source + ": " + error);

    ModeFile file(modeFileOf(options));
    if (!file.load(error)) return fail(err, error);
    for (const Mode& mode : modes) {
        if (file.contains(mode.name) && !options.replace) return refuseExisting(mode.name, file, err);
    }
    for (const Mode& mode : modes) {
        file.remove(mode.name);
        file.append(mode);
    }
    if (!file.save(error, diagnostics)) return fail(err, error);
    std::string text;
    if (options.json) {
        text = "{\"imported\":[";
        for (size_t i = 0; i < modes.size(); ++i) text += (i > 0 ? "," : "") + modeNameJson(modes[i].name);
        text += "]}\n";
    } else {
        for (const Mode& mode : modes)
            text += "imported mode " + quoted(mode.name) + " (" + std::to_string(mode.tx.rowCount()) + " Tx, " +
                    std::to_string(mode.rx.rowCount()) + " Rx) into " + file.path() + "\n";
    }
    return writeResult(text, out, err);
}

}  // namespace

bool parseModeArgs(const ArgList& args, ModeOptions& options, std::string& error) {
    if (args.positionals.empty()) {
        error = "mode needs an action: list, show, capture, diff, apply, delete, export or import";
        return false;
    }
    const std::string& word = args.positionals[0];
    const ActionShape* shape = nullptr;
    for (const ActionShape& candidate : kActions) {
        if (candidate.word == word) shape = &candidate;
    }
    if (shape == nullptr) {
        error = "unknown mode action \"" + word + "\" (list, show, capture, diff, apply, delete, export, import)";
        return false;
    }
    if (!checkOptions(*shape, args, error)) return false;

    ModeOptions parsed;
    parsed.action = shape->action;
    if (shape->action == ModeAction::Import) {
        parsed.source = args.positionals[1];
        if (const std::string* name = args.value("--name")) parsed.name = *name;
        if (args.has("--name") && !checkModeName(parsed.name, error)) return false;
    } else if (!shape->positional.empty()) {
        parsed.name = args.positionals[1];
        // Only a name that can be stored needs to pass; any name can be looked up.
        if (shape->action == ModeAction::Capture && !checkModeName(parsed.name, error)) return false;
    }
    if (const std::string* file = args.value("--file")) {
        if (file->empty()) {
            error = "--file needs a path";
            return false;
        }
        parsed.file = *file;
    }
    if (const std::string* time = args.value("--time")) {
        const auto seconds = parseWhole(*time, 1, kMaxScanSeconds);
        if (!seconds) {
            error = "--time expects whole seconds from 1 to 3600, got \"" + *time + "\"";
            return false;
        }
        parsed.seconds = static_cast<int>(*seconds);
    }
    parsed.replace = args.has("--replace");
    parsed.all = args.has("--all");
    parsed.json = args.has("--json");
    parsed.verbose = args.has("--verbose");
    if (!parseAdapterRequest(args, parsed.adapters, error)) return false;
    options = parsed;
    return true;
}

int runMode(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    const DiagnosticsScope diagnostics(options.verbose, err);
    switch (options.action) {
        case ModeAction::List: return runList(options, out, err);
        case ModeAction::Show: return runShow(options, out, err);
        case ModeAction::Capture: return runCapture(options, out, err, diagnostics.stream());
        case ModeAction::Diff:
        case ModeAction::Apply: return runDiffOrApply(options, out, err);
        case ModeAction::Delete: return runDelete(options, out, err, diagnostics.stream());
        case ModeAction::Export: return runExport(options, out, err);
        case ModeAction::Import: return runImport(options, out, err, diagnostics.stream());
    }
    return 2;
}

namespace {

constexpr std::string_view kModeFileText = "the mode file to use instead of this computer's (the window's)";
// Every option any mode action takes; parseModeArgs checks which action
// takes which.
constexpr OptionHelp kModeOptions[] = {
    {"--file PATH", kModeFileText},
    {"--time N", kScanTimeText},
    {"--replace", "capture, import: replace a mode of the same name"},
    {"--name NAME", "import: store the one mode of the file under this name"},
    {"--all", "delete: every mode of that name, not only the first"},
    {"--json", kJsonText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr OptionHelp kModeScanOptions[] = {
    {"--file PATH", kModeFileText},
    {"--time N", kScanTimeText},
    {"--json", kJsonText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr OptionHelp kModeCaptureOptions[] = {
    {"--replace", "replace a mode of the same name (without it, an existing name is\nrefused before anything is scanned)"},
    {"--file PATH", kModeFileText},
    {"--time N", kScanTimeText},
    {"--json", "print the stored mode as JSON"},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr OptionHelp kModeMoveOptions[] = {
    {"--json", "export: JSON instead of the mode file's XML"},
    {"--name NAME", "import: store the one mode of the file under this name"},
    {"--replace", "import: replace modes of the same names"},
    {"--file PATH", kModeFileText},
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kModeExamples[] = {
    {"kweave mode capture Evening", "store the devices on the LAN as the mode Evening"},
    {"kweave mode diff Evening", "what applying Evening would change; nothing is sent"},
    {"kweave mode apply Evening", "send it, then read every value back"},
    {"kweave mode export Evening --json > evening.json", "take a mode to another site"},
};
constexpr ExampleHelp kModeCaptureExamples[] = {
    {"kweave mode capture \"Before the show\"", "keep the routing as it is now"},
    {"kweave mode capture Evening --replace --time 5", "scan 5 seconds and overwrite Evening"},
};
constexpr ExampleHelp kModeDiffExamples[] = {
    {"kweave mode diff Evening", "one line per value: device, value, old -> new"},
    {"kweave mode diff Evening --json", "the same as JSON, with the devices not found"},
};
constexpr ExampleHelp kModeApplyExamples[] = {
    {"kweave mode apply Evening", "send Evening and report per device whether it took"},
    {"kweave mode apply Evening --json || echo 'not all devices took it'", "for scripts"},
};
constexpr ExampleHelp kModeMoveExamples[] = {
    {"kweave mode export Evening --json > evening.json", "the mode as JSON"},
    {"kweave mode import evening.json --name \"Evening (hall B)\"", "store it here under another name"},
    {"kweave mode import old-pc/XMLTEST.XML", "every mode of another computer's mode file"},
};

constexpr CommandHelp kModeSubpages[] = {
    {"mode capture", "kweave mode capture NAME [--replace] [--time N] [--file PATH] [--json] [--all-adapters | --interface NAME...] [--verbose]",
     "store the devices on the LAN as a mode",
     "Scans and stores every device found as a row of the mode: device ID,\n"
     "name, group ID and MAC, transmitters and receivers apart, as the window\n"
     "saves its lists. A name already in the file is refused unless --replace\n"
     "is given; the replaced mode moves to the end of the list, as in the\n"
     "window. A scan that finds no device stores nothing.",
     kModeCaptureOptions, kModeCaptureExamples},
    {"mode diff", "kweave mode diff NAME [--time N] [--file PATH] [--json] [--all-adapters | --interface NAME...] [--verbose]",
     "what applying a mode would send; nothing is sent",
     "Scans, then compares every row of the mode with the device of the same\n"
     "MAC the way the window's Update does, and prints one line per value\n"
     "that would be sent: device, value, old -> new. Where what goes out\n"
     "differs from the mode's text (a name longer than 32 bytes is cut, a\n"
     "number is cut to the command's width) it says so. Rows whose device was\n"
     "not found are listed apart; nothing is sent to them. Only the scan goes\n"
     "out.",
     kModeScanOptions, kModeDiffExamples},
    {"mode apply", "kweave mode apply NAME [--time N] [--file PATH] [--json] [--all-adapters | --interface NAME...] [--verbose]",
     "send a mode to the devices and check that it took",
     "Scans and sends exactly what mode diff lists, in the same order: every\n"
     "transmitter row before the receivers, within a device the name, then\n"
     "the group ID, then the device ID, each as a broadcast addressed to the\n"
     "device's MAC. Then it reads every value it sent back from its device by\n"
     "MAC and reports per device: took, failed (no reply to the command, or\n"
     "the device reports another value), unchanged, or absent (not found by\n"
     "the scan). The exit code is 1 when a device failed or was absent.",
     kModeScanOptions, kModeApplyExamples},
    {"mode import", "kweave mode import FILE [--name NAME] [--replace] [--file PATH] [--json]\n"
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
};

}  // namespace

extern const CommandSpec kModeCommand = {
    .help = {"mode",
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
    .run = [](const CommandCall& call) { return parseThenRun(call, parseModeArgs, runMode); },
    .subpages = kModeSubpages,
};

}  // namespace kweave::cli
