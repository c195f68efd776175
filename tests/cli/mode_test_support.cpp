#include "mode_test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kweave::clitest {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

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
    QX_Xml_Parse(modeFile).readXmlModeNode(name, mode.tx, mode.rx);
    return mode;
}

std::vector<std::string> storedNames(const std::string& modeFile) {
    std::vector<std::string> names;
    QX_Xml_Parse(modeFile).readXmlModeList(names);
    return names;
}

}  // namespace kweave::clitest
