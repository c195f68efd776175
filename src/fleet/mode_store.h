// The mode file: named routing presets ("modes") in one XML file, and the
// one store the window, kweave mode and kweave serve open, read, change and
// save it through.
//
//   <ROOT ID="12345">
//     <MODE NAME="..."><TX><NODE id=".." name=".." chanel=".." mac=".."/>...</TX>
//                      <RX>...</RX></MODE>
//     ...
//   </ROOT>
//
// (written without any whitespace between elements, UTF-8, no declaration).
//
// A file that is there but cannot be loaded (it cannot be read, or is not
// well-formed XML) holds no modes: the store starts afresh, and its first
// save keeps the old bytes beside the file (XMLTEST.XML.bak, or .bak.1,
// .bak.2, ...) before the new document replaces it. Every front end tells
// its user so; kweave may refuse such a file instead.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "mode_device_list.h"
#include "mode_document.h"
#include "mode_rows.h"

namespace kweave::fleet {

// What opening does with a file that is there but cannot be loaded.
enum class UnreadableFile {
    StartAfresh,  // hold no modes; the first save keeps the old file as a backup
    Refuse,       // an error; the file is left as it is
};

class ModeStore {
public:
    // This computer's mode file (modeFilePath()).
    ModeStore();
    // Another file; tests and --file use their own.
    explicit ModeStore(std::string path);

    const std::string& path() const { return path_; }

    // Reads the file. A missing file holds no modes (the first save creates
    // it); so does one that cannot be loaded, under StartAfresh. Under
    // Refuse such a file is an error: false with the reason.
    bool open(UnreadableFile rule, std::string& error);
    // What open found.
    ModeFileLoad state() const { return state_; }
    // Where a save would keep the file that could not be loaded, were it
    // made now.
    std::string backupPath() const;

    // Every mode in file order: one entry per attribute of each element
    // under the root (a file the store wrote has exactly one, NAME).
    std::vector<ModeListing> list() const;
    // The first mode with exactly that name (case-sensitive).
    bool find(const std::string& name, Mode& out) const;
    // Appends its rows to the two lists; false (lists unchanged) when none.
    bool read(const std::string& name, ModeDeviceList& txList, ModeDeviceList& rxList) const;
    bool contains(const std::string& name) const;
    // Removes the first mode with that name, or every one; returns how many
    // went.
    int remove(const std::string& name, ModeCopies which);
    // Appends a mode at the end of the file; a name already there is not
    // checked for. List columns from the fifth on are not kept.
    void append(const Mode& mode);
    void append(const std::string& name, const ModeDeviceList& txList, const ModeDeviceList& rxList);

    // Writes the modes held: the new text is read back first, and if any
    // mode would not come back exactly as held, nothing is written. Then a
    // temporary file beside the mode file is flushed and renamed over it
    // (missing folders are created). When open could not load the file,
    // its old bytes are kept first and keptOldFile (when given) names the
    // copy; it is emptied otherwise. False with the reason; the file is then
    // as it was.
    bool save(std::string& error, std::string* keptOldFile = nullptr);

private:
    std::string path_;
    pugi::xml_document doc_;
    ModeFileLoad state_ = ModeFileLoad::Missing;
    bool refused_ = false;  // opened under Refuse on a file that cannot be loaded
};

// Modes of another file in the mode file's own format (an export, or a
// mode file of another site): every element under the root with a NAME.
bool readModeDocument(const std::string& bytes, std::vector<Mode>& modes, std::string& error);

// A mode file holding just these modes, as the store writes it.
std::string modeDocumentBytes(const std::vector<Mode>& modes);

// What kweave and the service say about a file that cannot be loaded:
// when it is read (no modes are shown; a save will replace it), and after
// a save replaced it.
std::string unreadableModeFileNote(const std::string& path, const std::string& backupPath);
std::string replacedModeFileNote(const std::string& path, const std::string& backupPath);

}  // namespace kweave::fleet
