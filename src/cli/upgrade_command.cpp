#include "upgrade_command.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli_output.h"
#include "common_args.h"
#include "device_session.h"
#include "devicelink.h"
#include "firmware_job.h"
#include "firmware_outcome.h"
#include "progress_bar.h"

namespace kweave::cli {

const std::vector<OptionRule> kUpgradeOptionRules = {{"--type", true}, {"--verbose", false}};

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

struct TypeWord {
    const char* word;
    int type;
};
constexpr TypeWord kTypes[] = {{"tx", FirmwareTx}, {"encoder", FirmwareEncoder}, {"rx", FirmwareRx}};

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
bool readImage(const std::string& path, std::vector<uint8_t>& image, std::string& error) {
    const core::ImageCheck check = core::readFirmwareImage(path, image);
    const std::string quoted = "\"" + path + "\"";
    switch (check.problem) {
        case core::ImageProblem::None: return true;
        case core::ImageProblem::CannotOpen: error = "cannot open " + quoted; break;
        case core::ImageProblem::NotAFile:
        case core::ImageProblem::TooLarge: error = quoted + " is not a readable file of at most 2 GiB"; break;
        case core::ImageProblem::Empty: error = quoted + " is empty"; break;
        case core::ImageProblem::NoMemory: error = "not enough memory to read " + quoted; break;
        case core::ImageProblem::CannotRead: error = "cannot read " + quoted; break;
    }
    return false;
}

// The upload runs on the job's worker; this thread only watches its progress.
int uploadWithProgress(const UpgradeOptions& options, const std::vector<uint8_t>& image, std::FILE* err) {
    ProgressBar bar(err, isatty(fileno(err)) == 1, static_cast<int64_t>(image.size()));
    // Drawn before the upload starts, so a log always begins at 0% however
    // fast the first chunk is accepted.
    bar.update(0, false);
    core::FirmwareJob job({options.address, options.firmwareType}, image);
    while (!job.ended()) {
        bar.update(job.offset(), job.uploadStatus() == UploadWriting);
        std::this_thread::sleep_for(kRedrawInterval);
    }
    job.wait();
    bar.finish();
    return job.uploadStatus();
}

bool parseUpgradeArgs(const ArgList& args, UpgradeOptions& options, std::string& error) {
    if (!positionalCount(args, 2, "upgrade", "<ip> <file> --type tx|encoder|rx", error)) return false;
    UpgradeOptions parsed;
    if (!addressArg(args.positionals[0], parsed.address, error)) return false;
    parsed.file = args.positionals[1];
    if (!parseType(args, parsed.firmwareType, error)) return false;
    parsed.verbose = args.has("--verbose");
    options = parsed;
    return true;
}

int runUpgrade(const UpgradeOptions& options, std::FILE* out, std::FILE* err) {
    std::vector<uint8_t> image;
    std::string error;
    if (!readImage(options.file, image, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        return 2;
    }
    DeviceSession session;
    if (const int failure = session.open(options.verbose, err); failure != 0) return failure;
    const int status = uploadWithProgress(options, image, err);
    if (status != UploadSucceeded) {
        std::fprintf(err, "kweave: %s\n", core::uploadOutcomeSentence(status).c_str());
        return 1;
    }
    return writeResult(core::uploadOutcomeSentence(status) + "\n", out, err);
}

}  // namespace kweave::cli
