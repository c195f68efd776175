// Loads arbitrary bytes as the mode file: listing the modes, reading the
// first one into device lists and removing it from a copy must neither
// crash nor read past anything, whatever the file holds (declarations,
// comments, DTDs and entities, broken markup, odd encodings).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "diagnostics.h"
#include "mode_rows.h"
#include "mode_file_xml.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// One scratch folder per process; every input reuses the same two paths.
struct Scratch {
    std::string dir;
    std::string file;
    std::string copy;
    Scratch() {
        char pattern[] = "/tmp/kweave-mode-fuzz-XXXXXX";
        require(mkdtemp(pattern) != nullptr);
        dir = pattern;
        file = dir + "/XMLTEST.XML";
        copy = dir + "/copy/XMLTEST.XML";
        require(mkdir((dir + "/copy").c_str(), 0700) == 0);
        kweave::setDiagnosticsOff();  // a line per rejected file would drown the fuzzer's log
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const Scratch& scratch() {
    static const Scratch instance;
    return instance;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    require(out != nullptr);
    require(size == 0 || std::fwrite(data, 1, size, out) == size);
    require(std::fclose(out) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const Scratch& paths = scratch();
    writeFile(paths.file, data, size);

    kweave::fleet::ModeFileXml store(paths.file);
    std::vector<std::string> names;
    store.readXmlModeList(names);
    if (names.empty()) return 0;

    kweave::fleet::ModeRows tx;
    kweave::fleet::ModeRows rx;
    store.readXmlModeNode(names.front(), tx, rx);

    // Removing rewrites the file: do it on a copy in a folder of its own so
    // a save's temporary files never land beside the input. The rewritten
    // file must load again, with the removed mode's names gone.
    writeFile(paths.copy, data, size);
    kweave::fleet::ModeFileXml copy(paths.copy);
    copy.removeXmlModeNode(names.front());
    std::vector<std::string> after;
    copy.readXmlModeList(after);
    require(after.size() < names.size());
    return 0;
}
