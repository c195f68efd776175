/*
 * Gives each mode store test a fresh temporary folder whose XMLTEST.XML path is path_. TearDown
 * first lifts every read-only mark that makeReadOnly recorded, so that remove_all can delete the
 * folder.
 */
#include "mode_file_fixture.h"

#include <filesystem>

#include "read_only.h"

namespace kweave::test {

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

DiagnosticCapture::DiagnosticCapture() {
    setDiagnosticSink([this](std::string_view text) { text_.append(text); });
}

DiagnosticCapture::~DiagnosticCapture() { setDiagnosticStream(stdout); }

void ModeFileTest::SetUp() {
    folder_ = makeTemporaryFolder("kweave-modes");
    path_ = folder_ + "/XMLTEST.XML";
}

void ModeFileTest::TearDown() {
    for (const std::string& path : readOnly_) undoReadOnly(path);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool ModeFileTest::makeReadOnly(const std::string& path) {
    // The path is recorded before the attempt, so TearDown calls undoReadOnly on it whatever
    // makePathReadOnly returns.
    readOnly_.push_back(path);
    return makePathReadOnly(path);
}

}  // namespace kweave::test
