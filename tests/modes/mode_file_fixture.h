// A temporary folder holding a mode file, plus the little file and
// diagnostic helpers the mode store suites share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics.h"
#include "file_contents.h"
#include "mode_file_xml.h"
#include "mode_rows.h"

namespace kweave::test {

using fleet::ModeDeviceList;
using fleet::ModeFileXml;
using fleet::ModeRow;
using fleet::ModeRows;

bool fileExists(const std::string& path);

// Collects the diagnostic output while it lives; stdout again afterwards.
class DiagnosticCapture {
public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class ModeFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a file or folder unwritable, even for root (immutable flag).
    // false when this machine cannot (Windows has no read-only folders):
    // the test should then skip.
    bool makeReadOnly(const std::string& path);

    std::string folder_;
    std::string path_;  // folder_/XMLTEST.XML

    // A fresh store on path_, as the pages make them.
    ModeFileXml store() const { return ModeFileXml(path_); }

private:
    std::vector<std::string> readOnly_;
};

}  // namespace kweave::test
