/*
 * Implements kweave mode. parseModeArgs finds the action word in kActions and checks that only
 * that action's options and the right number of positionals are given. It then fills ModeOptions.
 * runMode sets up diagnostics for the run and dispatches to one action. Every action works on a
 * ModeStore opened from --file or the default mode file path. list, show and export only read the
 * store, while delete, capture and import save it. capture, diff and apply also open a device
 * session and scan. Results go to out as text or, with --json, as a JSON document. Messages go to
 * err with exit code 1.
 */
#include "mode_command.h"

#include <initializer_list>
#include <string_view>

#include "cli_output.h"
#include "command_table.h"
#include "device_session.h"
#include "diagnostics.h"
#include "json_writer.h"
#include "mode_apply.h"
#include "mode_check.h"
#include "mode_file_path.h"
#include "mode_import.h"
#include "mode_json.h"
#include "mode_live.h"
#include "mode_report.h"
#include "mode_report_json.h"
#include "mode_store.h"
#include "shared_help.h"
#include "text_table.h"
#include "value_text.h"

namespace kweave::cli {

namespace {

using namespace kweave::fleet;

// One row per action: its word, the name of its single positional for messages (empty when the
// word stands alone), and the option names it accepts; checkOptions reads it.
struct ActionShape {
    ModeAction action;
    std::string_view word;
    std::string_view positional;  // what follows the word, for messages; empty: nothing
    std::initializer_list<std::string_view> options;
};

// Every word here is distinct, so the lookup in parseModeArgs matches at most one row.
const ActionShape kActions[] = {
    {ModeAction::List, "list", "", {"--file", "--no-repair", "--json", "--verbose"}},
    {ModeAction::Show, "show", "NAME", {"--file", "--no-repair", "--json", "--verbose"}},
    {ModeAction::Capture,
     "capture",
     "NAME",
     {"--file", "--no-repair", "--json", "--verbose", "--time", "--replace", "--all-adapters", "--interface"}},
    {ModeAction::Diff,
     "diff",
     "NAME",
     {"--file", "--no-repair", "--json", "--verbose", "--time", "--all-adapters", "--interface"}},
    {ModeAction::Apply,
     "apply",
     "NAME",
     {"--file", "--no-repair", "--json", "--verbose", "--time", "--all-adapters", "--interface"}},
    {ModeAction::Delete, "delete", "NAME", {"--file", "--no-repair", "--json", "--verbose", "--all"}},
    {ModeAction::Export, "export", "NAME", {"--file", "--no-repair", "--json", "--verbose"}},
    {ModeAction::Import, "import", "FILE", {"--file", "--no-repair", "--json", "--verbose", "--name", "--replace"}},
};

// Upper bound for --time; it matches the 3600 named in the error message.
constexpr long kMaxScanSeconds = 3600;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Prints "kweave: message" to err and gives back exit code 1 for the caller to return.
int fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "kweave: %s\n", message.c_str());
    return 1;
}

// Every given option must appear in the shape's list. Positionals include the action word itself,
// so an action with a positional wants 2 and one without wants 1. For example, "mode show" alone
// gives "mode show needs NAME". "mode show A B" gives "mode show takes only NAME". "mode list X"
// gives "mode list takes no further arguments".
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
    // The stream is null when not verbose and is passed to setDiagnosticStream either way. The
    // destructor turns diagnostics off whichever was set, so runMode's early returns need no
    // cleanup.
    DiagnosticsScope(bool verbose, std::FILE* err) : stream_(verbose ? err : nullptr) { setDiagnosticStream(stream_); }
    ~DiagnosticsScope() { setDiagnosticsOff(); }
    DiagnosticsScope(const DiagnosticsScope&) = delete;
    DiagnosticsScope& operator=(const DiagnosticsScope&) = delete;

private:
    // The stream handed to setDiagnosticStream, null without --verbose.
    std::FILE* stream_;
};

// An empty file means the default path. parseModeArgs refuses an explicit empty --file, so empty
// here only means the option was absent.
std::string modeFileOf(const ModeOptions& options) { return options.file.empty() ? modeFilePath() : options.file; }

// A file that cannot be loaded holds no modes, as in the window, unless
// --no-repair refuses it. 0, or the exit code. An action that saves leaves
// it to the save to say what became of such a file.
int openStore(const ModeOptions& options, ModeStore& store, std::FILE* err) {
    std::string error;
    // StartAfresh lets an unloadable file open as empty. Refuse, chosen by --no-repair, makes open
    // fail, and its message goes through fail.
    if (!store.open(options.noRepair ? UnreadableFile::Refuse : UnreadableFile::StartAfresh, error))
        return fail(err, error);
    return 0;
}

// For an action that does not save: one line tells why no mode is there.
int openForReading(const ModeOptions& options, ModeStore& store, std::FILE* err) {
    if (const int failure = openStore(options, store, err); failure != 0) return failure;
    // The note names the file and its backup path, so the user sees why no modes are there.
    if (store.state() == ModeFileLoad::Unloadable)
        std::fprintf(err, "kweave: %s\n", unreadableModeFileNote(store.path(), store.backupPath()).c_str());
    return 0;
}

// The save error and the replaced-file note both go to err; only a failed save changes the exit
// code.
int save(ModeStore& store, std::FILE* err) {
    std::string error;
    std::string kept;
    if (!store.save(error, &kept)) return fail(err, error);
    if (!kept.empty()) std::fprintf(err, "kweave: %s\n", replacedModeFileNote(store.path(), kept).c_str());
    return 0;
}

// Opens the mode file and finds the mode; 0, or the exit code after saying why.
int loadMode(const ModeOptions& options, ModeStore& store, Mode& mode, std::FILE* err) {
    if (const int failure = openForReading(options, store, err); failure != 0) return failure;
    // A missing file and a missing name get separate messages. An unloadable file opened without
    // --no-repair holds no modes, so it reaches the not-found message after its note.
    if (store.state() == ModeFileLoad::Missing) return fail(err, "there is no mode file at " + store.path());
    if (!store.find(options.name, mode))
        return fail(err, "no mode named " + quoted(options.name) + " in " + store.path());
    return 0;
}

int refuseExisting(const std::string& name, const ModeStore& store, std::FILE* err) {
    return fail(err,
                "a mode named " + quoted(name) + " is already in " + store.path() + "; add --replace to replace it");
}

// Opens the store without saving, so listing never changes the file; with --json the list goes out
// as one JSON document.
int runList(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeStore store(modeFileOf(options));
    if (const int failure = openForReading(options, store, err); failure != 0) return failure;
    const auto modes = store.list();
    return writeResult(options.json ? jsonDocument(modeListJson(modes)) : modeListText(modes, isTerminal(out)), out,
                       err);
}

int runShow(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeStore store(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, store, mode, err); failure != 0) return failure;
    // show and export share loadMode, so both fail alike on a missing file or name.
    return writeResult(options.json ? jsonDocument(modeJson(mode)) : modeShowText(mode, isTerminal(out)), out, err);
}

int runExport(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeStore store(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, store, mode, err); failure != 0) return failure;
    // Without --json the export is a mode file holding only this mode.
    return writeResult(options.json ? jsonDocument(modeJson(mode)) : modeDocumentBytes({mode}), out, err);
}

int runDelete(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeStore store(modeFileOf(options));
    Mode mode;
    // Loading first makes a missing file or name an error before anything is removed.
    if (const int failure = loadMode(options, store, mode, err); failure != 0) return failure;
    // Without --all only the first mode of that name goes. removed counts how many went, for
    // example 3 with --all when three modes share the name.
    const int removed = store.remove(options.name, options.all ? ModeCopies::Every : ModeCopies::First);
    if (const int failure = save(store, err); failure != 0) return failure;
    // Select Mode loads the first of several modes of one name; without
    // --all the next of them takes its place.
    const std::string kept = store.contains(options.name)
                                 ? "; another mode of that name remains (--all deletes every one)"
                                 : std::string();
    // For example, deleting Evening with --all from a file that holds it three times prints
    // "deleted mode "Evening" from PATH (3 modes had that name)".
    const std::string text = options.json ? jsonDocument(modeDeletedJson(options.name, removed))
                                          : "deleted mode " + quoted(options.name) + " from " + store.path() +
                                                (removed > 1 ? " (" + std::to_string(removed) + " modes had that name)"
                                                             : std::string()) +
                                                kept + "\n";
    return writeResult(text, out, err);
}

int runCapture(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeStore store(modeFileOf(options));
    if (const int failure = openStore(options, store, err); failure != 0) return failure;
    // A clash is refused before any scan, so it costs no scan time.
    if (store.contains(options.name) && !options.replace) return refuseExisting(options.name, store, err);

    DeviceSession session;
    if (const int failure = session.openFleet(options.adapters, options.verbose, err); failure != 0) return failure;
    // The scan is split by device kind into transmitter and receiver lists, which the mode keeps
    // apart.
    const LiveDevices live = splitByKind(session.scan(options.seconds));
    // An empty scan stores nothing and leaves the file as it was.
    if (live.tx.empty() && live.rx.empty()) return fail(err, "the scan found no devices; nothing was captured");
    const Mode mode = modeFromDevices(options.name, live);

    // The scan took seconds: the window may have saved meanwhile.
    if (const int failure = openStore(options, store, err); failure != 0) return failure;
    // Checked again against the reopened file, since a mode of that name may have been saved
    // during the scan.
    if (store.contains(options.name) && !options.replace) return refuseExisting(options.name, store, err);
    // Every copy of the name is removed and the new mode is appended, so a replaced mode moves to
    // the end of the list.
    store.remove(options.name, ModeCopies::Every);
    store.append(mode);
    if (const int failure = save(store, err); failure != 0) return failure;
    // The text reports the mode's Tx and Rx row counts, for example "(2 Tx, 3 Rx)".
    const std::string text = options.json
                                 ? jsonDocument(modeJson(mode))
                                 : "captured mode " + quoted(mode.name) + " (" + std::to_string(mode.tx.rowCount()) +
                                       " Tx, " + std::to_string(mode.rx.rowCount()) + " Rx) in " + store.path() + "\n";
    return writeResult(text, out, err);
}

// Diff and apply load the mode and scan the same way. Diff only compares and prints, while apply
// sends and then reports per device.
int runDiffOrApply(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    ModeStore store(modeFileOf(options));
    Mode mode;
    if (const int failure = loadMode(options, store, mode, err); failure != 0) return failure;

    DeviceSession session;
    if (const int failure = session.openFleet(options.adapters, options.verbose, err); failure != 0) return failure;
    const LiveDevices live = splitByKind(session.scan(options.seconds));
    // Decided once; the diff and the apply text both use it.
    const bool aligned = isTerminal(out);
    if (options.action == ModeAction::Diff) {
        const ModeUpdate update = diffMode(mode, live);
        return writeResult(
            options.json ? jsonDocument(modeDiffJson(mode.name, update)) : modeDiffText(mode.name, update, aligned),
            out, err);
    }
    // Through several adapters each value goes out on its device's; the
    // device table then is each adapter's own, so the merged list's rows
    // are not written back to one.
    const ApplyReport report = applyMode(
        mode, live, [&session](const uint8_t mac[6]) { return session.linkForMac(mac); },
        session.adapters() == nullptr);
    if (const int failure = writeResult(
            options.json ? jsonDocument(modeApplyJson(report)) : modeApplyText(report, aligned), out, err);
        failure != 0)
        return failure;
    // Exit code 1 when any device failed or was absent from the scan; devices that took the values
    // or were unchanged alone give 0.
    return report.count(DeviceResult::Failed) + report.count(DeviceResult::Absent) > 0 ? 1 : 0;
}

int runImport(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<Mode> modes;
    std::string error;
    // Reading and checking the import happen before the store is opened, so a bad file never
    // touches the mode file.
    if (!readImportFile(options.source, modes, error)) return fail(err, error);
    // prepareImport gets --name and every mode read; its errors are prefixed with the source path.
    if (!prepareImport(options.name, modes, error)) return fail(err, options.source + ": " + error);

    ModeStore store(modeFileOf(options));
    if (const int failure = openStore(options, store, err); failure != 0) return failure;
    // Every name is checked before any is removed or appended, so a clash leaves the mode file as
    // it was.
    for (const Mode& mode : modes) {
        if (store.contains(mode.name) && !options.replace) return refuseExisting(mode.name, store, err);
    }
    // Same replace rule as capture: old copies are removed and each imported mode is appended at
    // the end.
    for (const Mode& mode : modes) {
        store.remove(mode.name, ModeCopies::Every);
        store.append(mode);
    }
    if (const int failure = save(store, err); failure != 0) return failure;
    std::string text;
    if (options.json) {
        text = jsonDocument(modesImportedJson(modes));
    } else {
        for (const Mode& mode : modes)
            text += "imported mode " + quoted(mode.name) + " (" + std::to_string(mode.tx.rowCount()) + " Tx, " +
                    std::to_string(mode.rx.rowCount()) + " Rx) into " + store.path() + "\n";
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
    // positionals[0] is the action word; checkOptions has already seen the whole list when this
    // loop ends.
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
    // For import the positional is the source file and --name is optional; the name is checked
    // only when --name was given.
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
        // The seconds must be whole and within 1 to kMaxScanSeconds, so "0" or "7200" is refused
        // with the text quoted.
        const auto seconds = parseWhole(*time, 1, kMaxScanSeconds);
        if (!seconds) {
            error = "--time expects whole seconds from 1 to 3600, got \"" + *time + "\"";
            return false;
        }
        // The cast cannot overflow, the value being at most 3600.
        parsed.seconds = static_cast<int>(*seconds);
    }
    // Flags are read for every action; checkOptions has already refused any that an action does
    // not take.
    parsed.replace = args.has("--replace");
    parsed.all = args.has("--all");
    parsed.noRepair = args.has("--no-repair");
    parsed.json = args.has("--json");
    parsed.verbose = args.has("--verbose");
    // The adapter choice comes last, and options is assigned only after every check has passed.
    if (!parseAdapterRequest(args, parsed.adapters, error)) return false;
    options = parsed;
    return true;
}

int runMode(const ModeOptions& options, std::FILE* out, std::FILE* err) {
    // Lives until runMode returns, so every action runs with the verbose choice in force and
    // diagnostics off afterwards.
    const DiagnosticsScope diagnostics(options.verbose, err);
    switch (options.action) {
        case ModeAction::List: return runList(options, out, err);
        case ModeAction::Show: return runShow(options, out, err);
        case ModeAction::Capture: return runCapture(options, out, err);
        case ModeAction::Diff:
        case ModeAction::Apply: return runDiffOrApply(options, out, err);
        case ModeAction::Delete: return runDelete(options, out, err);
        case ModeAction::Export: return runExport(options, out, err);
        case ModeAction::Import: return runImport(options, out, err);
    }
    // Reached only for a value outside the listed actions.
    return 2;
}

namespace {

// Help texts shared by several option tables below.
constexpr std::string_view kModeFileText = "the mode file to use instead of this computer's (the window's)";
constexpr std::string_view kNoRepairText =
    "a mode file that cannot be read is an error; without it, such a file holds no modes and the next save keeps it "
    "as XMLTEST.XML.bak before starting a new one, as the window does";
// Every option any mode action takes; parseModeArgs checks which action
// takes which.
constexpr OptionHelp kModeOptions[] = {
    {"--file PATH", kModeFileText},
    {"--no-repair", kNoRepairText},
    {"--time N", kScanTimeText},
    {"--replace", "capture, import: replace a mode of the same name"},
    {"--name NAME", "import: store the one mode of the file under this name"},
    {"--all", "delete: every mode of that name, not only the first"},
    {"--json", kJsonText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
// The options of diff and apply, which share a page.
constexpr OptionHelp kModeScanOptions[] = {
    {"--file PATH", kModeFileText},
    {"--no-repair", kNoRepairText},
    {"--time N", kScanTimeText},
    {"--json", kJsonText},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
// Capture's page lists --replace first, together with its refusal rule.
constexpr OptionHelp kModeCaptureOptions[] = {
    {"--replace",
     "replace a mode of the same name (without it, an existing name is\nrefused before anything is scanned)"},
    {"--file PATH", kModeFileText},
    {"--no-repair", kNoRepairText},
    {"--time N", kScanTimeText},
    {"--json", "print the stored mode as JSON"},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
// Options of export and import together, since they share the mode import page.
constexpr OptionHelp kModeMoveOptions[] = {
    {"--json", "export: JSON instead of the mode file's XML"},
    {"--name NAME", "import: store the one mode of the file under this name"},
    {"--replace", "import: replace modes of the same names"},
    {"--file PATH", kModeFileText},
    {"--no-repair", kNoRepairText},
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

// Each title is the two words that help joins into a topic, as in "mode diff". The import page
// also carries export's usage line.
constexpr CommandHelp kModeSubpages[] = {
    {"mode capture",
     "kweave mode capture NAME [--replace] [--time N] [--file PATH] [--json] [--all-adapters | --interface NAME...] "
     "[--verbose]",
     "store the devices on the LAN as a mode",
     "Scans and stores every device found as a row of the mode: device ID,\n"
     "name, group ID and MAC, transmitters and receivers apart, as the window\n"
     "saves its lists. A name already in the file is refused unless --replace\n"
     "is given; the replaced mode moves to the end of the list, as in the\n"
     "window. A scan that finds no device stores nothing.",
     kModeCaptureOptions, kModeCaptureExamples},
    {"mode diff",
     "kweave mode diff NAME [--time N] [--file PATH] [--json] [--all-adapters | --interface NAME...] [--verbose]",
     "what applying a mode would send; nothing is sent",
     "Scans, then compares every row of the mode with the device of the same\n"
     "MAC the way the window's Update does, and prints one line per value\n"
     "that would be sent: device, value, old -> new. Where what goes out\n"
     "differs from the mode's text (a name longer than 32 bytes is cut, a\n"
     "number is cut to the command's width) it says so. Rows whose device was\n"
     "not found are listed apart; nothing is sent to them. Only the scan goes\n"
     "out.",
     kModeScanOptions, kModeDiffExamples},
    {"mode apply",
     "kweave mode apply NAME [--time N] [--file PATH] [--json] [--all-adapters | --interface NAME...] [--verbose]",
     "send a mode to the devices and check that it took",
     "Scans and sends exactly what mode diff lists, in the same order: every\n"
     "transmitter row before the receivers, within a device the name, then\n"
     "the group ID, then the device ID, each as a broadcast addressed to the\n"
     "device's MAC. Then it reads every value it sent back from its device by\n"
     "MAC and reports per device: took, failed (no reply to the command, or\n"
     "the device reports another value), unchanged, or absent (not found by\n"
     "the scan). The exit code is 1 when a device failed or was absent.",
     kModeScanOptions, kModeApplyExamples},
    {"mode import",
     "kweave mode import FILE [--name NAME] [--replace] [--file PATH] [--json]\n"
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

// The command entry: the overview page, runMode reached through parseThenRun, and the four
// subpages.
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
             "sites. A mode file that cannot be read holds no modes: a line on\n"
             "standard error says so, and the next save keeps the old file beside the\n"
             "new one (--no-repair refuses such a file instead). kweave help mode\n"
             "capture|diff|apply|import has the details.",
             kModeOptions, kModeExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseModeArgs, runMode); },
    .subpages = kModeSubpages,
};

}  // namespace kweave::cli
