/*
 * Helpers for the mode suites: a temporary folder deleted with its contents on destruction, a
 * kweave runner that turns arguments into a mode command aimed at one file, and readers that load
 * a stored mode's rows or its mode names through ModeFileXml.
 */
#include "mode_test_support.h"

#include <filesystem>
#include <stdexcept>

#include "file_contents.h"

namespace kweave::clitest {

TempFolder::TempFolder() { path_ = test::makeTemporaryFolder("kweave-mode-cli"); }

TempFolder::~TempFolder() {
    // The error_code overload reports failure instead of throwing, so the destructor cannot throw
    // from here.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CliRun runMode(const std::string& modeFile, std::vector<std::string> args) {
    args.insert(args.begin(), "mode");
    args.push_back("--file");
    args.push_back(modeFile);
    return runKweave(args);
}

StoredMode readStored(const std::string& modeFile, const std::string& name) {
    StoredMode mode;
    ModeFileXml(modeFile).readXmlModeNode(name, mode.tx, mode.rx);
    return mode;
}

std::vector<std::string> storedNames(const std::string& modeFile) {
    std::vector<std::string> names;
    ModeFileXml(modeFile).readXmlModeList(names);
    return names;
}

}  // namespace kweave::clitest
