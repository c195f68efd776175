/*
 * Implements the single-device upgrade and sends fleet upgrades to the fleet command's parser and
 * runner. runUpgradeCommand chooses the path from --all-tx or --all-rx; without them it rejects
 * the fleet-only options. parseUpgradeArgs fills UpgradeOptions, and then runUpgrade reads the
 * whole image and opens a device session. It uploads the image while this thread redraws a
 * progress bar on the error stream every 100 ms. The device's final upload status becomes a
 * sentence: on standard output when it succeeded, otherwise on the error stream with exit code 1.
 */
#include "upgrade_command.h"

#include <chrono>
#include <thread>

#include "cli_output.h"
#include "command_table.h"
#include "common_args.h"
#include "device_session.h"
#include "devicelink.h"
#include "firmware_job.h"
#include "firmware_outcome.h"
#include "fleet_upgrade_command.h"
#include "progress_bar.h"
#include "shared_help.h"
#include "text_table.h"

namespace kweave::cli {

using namespace fleet;

namespace {

// Each redraw is followed by a sleep this long, so the end of the job is noticed at most about 100
// ms late.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

struct TypeWord {
    const char* word;
    int type;
};
// Matching is exact and case-sensitive, so "TX" or "Encoder" is refused with the message below.
constexpr TypeWord kTypes[] = {{"tx", FirmwareTx}, {"encoder", FirmwareEncoder}, {"rx", FirmwareRx}};

// Fails with error set when --type is missing or is not one of the kTypes words. out is written
// only on success.
bool parseType(const ArgList& args, int& out, std::string& error) {
    const std::string* text = args.value("--type");
    if (text == nullptr) {
        error = "upgrade needs --type tx, encoder or rx (the kind of image in the file)";
        return false;
    }
    for (const TypeWord& type : kTypes) {
        if (*text == type.word) {
            out = type.type;
            return true;
        }
    }
    error = "--type expects tx, encoder or rx, got \"" + *text + "\"";
    return false;
}

}  // namespace

// The whole file, or the reason in kweave's words.
bool readImage(const std::string& path, std::vector<uint8_t>& image, std::FILE* err) {
    // readFirmwareImage reports what went wrong as an ImageProblem. Each problem becomes a
    // sentence naming the quoted path.
    const core::ImageCheck check = core::readFirmwareImage(path, image);
    const std::string quoted = "\"" + path + "\"";
    std::string error;
    switch (check.problem) {
        case core::ImageProblem::None: return true;
        case core::ImageProblem::CannotOpen: error = "cannot open " + quoted; break;
        case core::ImageProblem::NotAFile:
        // Both problems share one sentence, so a directory and an oversized file are reported in
        // the same words.
        case core::ImageProblem::TooLarge: error = quoted + " is not a readable file of at most 2 GiB"; break;
        case core::ImageProblem::Empty: error = quoted + " is empty"; break;
        case core::ImageProblem::NoMemory: error = "not enough memory to read " + quoted; break;
        case core::ImageProblem::CannotRead: error = "cannot read " + quoted; break;
    }
    // Reached only by failures, because None has already returned true.
    std::fprintf(err, "kweave: %s\n", error.c_str());
    return false;
}

// The upload runs on the job's worker; this thread only watches its progress.
int uploadWithProgress(const UpgradeOptions& options, const std::vector<uint8_t>& image, std::FILE* err) {
    // Progress is measured against the image size in bytes. Whether the bar redraws in place
    // depends on whether err is a terminal.
    ProgressBar bar(err, isTerminal(err), static_cast<int64_t>(image.size()));
    // Drawn before the upload starts, so a log always begins at 0% however
    // fast the first chunk is accepted.
    bar.update(0, false);
    // Creating the job is the only step here that sets the upload going; the loop below just
    // samples it.
    core::FirmwareJob job({options.address, options.firmwareType}, image);
    while (!job.ended()) {
        // The second argument flags the phase in which the device reports UploadWriting.
        bar.update(job.offset(), job.uploadStatus() == UploadWriting);
        std::this_thread::sleep_for(kRedrawInterval);
    }
    // Called although ended() is already true, so the job has completed before the bar is closed
    // and its status is read.
    job.wait();
    bar.finish();
    // The caller compares this status with UploadSucceeded.
    return job.uploadStatus();
}

bool parseUpgradeArgs(const ArgList& args, UpgradeOptions& options, std::string& error) {
    // Exactly two positionals are required: the device address and the image file.
    if (!positionalCount(args, 2, "upgrade", "<ip> <file> --type tx|encoder|rx", error)) return false;
    // Filled in a local copy and copied to options only at the end, so a failed parse leaves the
    // caller's options untouched.
    UpgradeOptions parsed;
    if (!addressArg(args.positionals[0], parsed.address, error)) return false;
    parsed.file = args.positionals[1];
    if (!parseType(args, parsed.firmwareType, error)) return false;
    parsed.verbose = args.has("--verbose");
    if (!parseOneInterface(args, parsed.adapter, error)) return false;
    options = parsed;
    return true;
}

int runUpgrade(const UpgradeOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<uint8_t> image;
    // Exit code 2 for an unreadable image. No session is opened yet, so nothing has been sent.
    if (!readImage(options.file, image, err)) return 2;
    DeviceSession session;
    // A nonzero result from opening the session is returned as the exit code unchanged. The
    // session stays open until runUpgrade returns, which covers the whole upload.
    if (const int failure = session.openThrough(options.adapter, options.verbose, err); failure != 0) return failure;
    const int status = uploadWithProgress(options, image, err);
    // Every status except UploadSucceeded is a failure: its sentence goes to err and the exit code
    // is 1.
    if (status != UploadSucceeded) {
        std::fprintf(err, "kweave: %s\n", core::uploadOutcomeSentence(status).c_str());
        return 1;
    }
    // On success the same outcome sentence goes to out, and writeResult gives the exit code for
    // this path.
    return writeResult(core::uploadOutcomeSentence(status) + "\n", out, err);
}

namespace {

// Options that only fleet upgrades take. They are listed so that a single-device call carrying one
// is refused as a usage error rather than ignored.
constexpr const char* kFleetOnlyOptions[] = {"--dry-run", "--time", "--json", "--parallel", "--all-adapters"};

// --all-tx or --all-rx make it a fleet upgrade, otherwise it is the
// single-device one; a usage error of either shows the synopsis of upgrade.
int runUpgradeCommand(const CommandCall& call) {
    // Either fleet flag selects the fleet parser and runner, and kFleetOnlyOptions is not checked
    // then.
    if (call.args.has("--all-tx") || call.args.has("--all-rx"))
        return parseThenRun(call, parseFleetUpgradeArgs, runFleetUpgrade);
    // Checked in array order, so with both --dry-run and --json given, the error names --dry-run.
    for (const char* option : kFleetOnlyOptions) {
        if (call.args.has(option))
            return call.usageError(std::string(option) + " works with --all-tx or --all-rx only");
    }
    return parseThenRun(call, parseUpgradeArgs, runUpgrade);
}

// Option help for upgrade's page, covering the single and fleet forms. The two bare entries are
// named constants defined outside this file.
constexpr OptionHelp kUpgradeOptions[] = {
    {"--type tx|encoder|rx",
     "the kind of image in the file: tx = transmitter firmware, encoder = the\n"
     "transmitter's encoder firmware, rx = receiver firmware (with --all-tx\n"
     "the default is tx; with --all-rx only rx fits)"},
    {"--all-tx, --all-rx", "upgrade every transmitter, or every receiver, that answers the scan"},
    {"--dry-run", "with --all-tx or --all-rx: list the devices that would be upgraded, send nothing"},
    {"--time N", kScanTimeText},
    {"--json", "with --all-tx or --all-rx: print the targets or the summary as JSON"},
    {"--parallel N",
     "with --all-tx or --all-rx: send the image to up to N devices at once,\n"
     "1 to 64 (default 8); a device writing its flash holds no place;\n"
     "--parallel 1 upgrades one after another"},
    kAllAdaptersOption,
    kInterfacesOption,
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kUpgradeExamples[] = {
    {"kweave upgrade 192.168.1.20 tx_fw.pkg --type tx", "one transmitter's firmware"},
    {"kweave upgrade --all-rx rx_fw.pkg --dry-run", "which receivers a fleet upgrade would reach"},
    {"kweave upgrade --all-tx enc_fw.bin --type encoder", "the encoder firmware of every transmitter"},
    {"kweave upgrade --all-rx rx_fw.pkg --parallel 16", "sixteen receivers at a time"},
    {"kweave upgrade --all-rx rx_fw.pkg --all-adapters", "every receiver on every VLAN interface"},
};

}  // namespace

// extern gives this namespace-scope const object external linkage, which a const would otherwise
// lack, so other files can refer to it. Every call goes through runUpgradeCommand.
extern const CommandSpec kUpgradeCommand = {
    .help = {"upgrade",
             "kweave upgrade <ip> <file> --type tx|encoder|rx [--interface NAME] [--verbose]\n"
             "kweave upgrade --all-tx|--all-rx <file> [--type tx|encoder] [--dry-run] [--time N] [--json] [--parallel "
             "N] [--all-adapters | --interface NAME...] [--verbose]",
             "upload a firmware image to one device, or to every transmitter or\n"
             "receiver, several at a time",
             "Uploads the image in chunks and waits until the device has written it;\n"
             "progress goes to standard error. With --all-tx or --all-rx it scans\n"
             "first, then upgrades the devices of that kind in the order of the scan,\n"
             "sending the image to up to --parallel of them at once (one that is\n"
             "writing its flash holds no place), shows which devices of how many are\n"
             "under way, and ends with a summary table in that order. A device that\n"
             "does not answer at its address, or where another device answers, is\n"
             "skipped; so are devices outside the PC's subnet. Ctrl-C lets the\n"
             "devices under way finish and starts no other. The exit code is 1 when\n"
             "any device was not upgraded.",
             kUpgradeOptions, kUpgradeExamples},
    .run = runUpgradeCommand,
};

}  // namespace kweave::cli
