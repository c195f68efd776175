#include "mode_test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace kweave::clitest {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kweave-mode-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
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
