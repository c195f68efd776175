// The mode file as the mode commands see it: the same file, format and
// crash-safe save as the window's store, but every step reports whether it
// worked, so a script learns about a failure from the exit code.
#pragma once

#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "mode_document.h"
#include "mode_rows.h"

namespace kweave::cli {

// One routing preset: the rows of its Tx and Rx lists, cells as text
// (device ID, name, group ID, MAC), exactly as the file holds them.
struct Mode {
    std::string name;
    ModeRows tx;
    ModeRows rx;

    friend bool operator==(const Mode&, const Mode&) = default;
};

struct ModeListing {
    std::string name;
    int txRows = 0;
    int rxRows = 0;
};

class ModeFile {
public:
    explicit ModeFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Reads the file. A missing file reads as one without modes; a file that
    // cannot be read or is not well-formed XML is an error (and is left as
    // it is: only the window's save replaces such a file, keeping a copy).
    bool load(std::string& error);
    bool exists() const { return exists_; }

    // Every mode name in file order, as the window lists them.
    std::vector<ModeListing> list() const;
    // The first mode with exactly that name, as the window reads it.
    bool find(const std::string& name, Mode& out) const;
    bool contains(const std::string& name) const;
    // Removes the first mode with that name, or every one; returns how
    // many went.
    int remove(const std::string& name, ModeCopies which = ModeCopies::Every);
    // Appends the mode at the end of the file.
    void append(const Mode& mode);

    // Writes the document the way the window's store does (temporary file,
    // flush, rename; missing folders created). Before anything is written
    // the new text is read back: if any mode would not come back exactly as
    // it is held here, nothing is written and error says which.
    // Diagnostic lines go to diagnostics (nullptr: nowhere) afterwards.
    bool save(std::string& error, std::FILE* diagnostics);

private:
    std::string path_;
    pugi::xml_document doc_;
    bool exists_ = false;
};

// Modes of another file in the mode file's own format (an export, or a
// mode file of another site): every element under the root with a NAME.
bool readModeDocument(const std::string& bytes, std::vector<Mode>& modes, std::string& error);

// A mode file holding just these modes, in the format the window writes.
std::string modeDocumentBytes(const std::vector<Mode>& modes);

}  // namespace kweave::cli
