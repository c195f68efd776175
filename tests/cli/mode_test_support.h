// Shared by the mode command suites: a temporary folder for mode files,
// whole-file reads and writes, and kweave runs pointed at a mode file.
#pragma once

#include <string>
#include <vector>

#include "cli_harness.h"
#include "file_contents.h"
#include "mode_rows.h"
#include "mode_file_xml.h"

namespace kweave::clitest {

using fleet::ModeFileXml;
using fleet::ModeRow;
using fleet::ModeRows;
using test::folderEntries;
using test::readFile;
using test::writeFile;

// A fresh folder under the system's temporary folder, removed with its
// content at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// "kweave mode <args> --file <modeFile>".
CliRun runMode(const std::string& modeFile, std::vector<std::string> args);

// The rows the window's store reads for a mode.
struct StoredMode {
    ModeRows tx;
    ModeRows rx;
};
StoredMode readStored(const std::string& modeFile, const std::string& name);
std::vector<std::string> storedNames(const std::string& modeFile);

}  // namespace kweave::clitest
