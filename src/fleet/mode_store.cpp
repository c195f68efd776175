/*
 * ModeStore holds one parsed document between open and save. open loads the file, or starts an
 * empty document when it is missing or unloadable, and records that state; under Refuse an
 * unloadable file also makes every later save fail. save turns the document into bytes, parses
 * them again, compares the modes before and after, and only then replaces the file, asking for a
 * backup when the loaded file was unloadable. The free functions read modes from bytes (requiring
 * NAME), write bytes from modes and compose the notes about unreadable files.
 */
#include "mode_store.h"

#include <utility>

#include "atomic_file.h"
#include "mode_file_path.h"
#include "mode_sections.h"

namespace kweave::fleet {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

// The name is passed in, since callers take it from different places: an attribute or the searched
// name.
Mode readMode(pugi::xml_node element, std::string name) {
    Mode mode;
    mode.name = std::move(name);
    readModeSections(element, mode.tx, mode.rx);
    return mode;
}

// Yields one mode per attribute of each element under the root, named by that attribute's value,
// so an element with two attributes gives two modes and one with none gives none. list() and the
// save check both use it.
std::vector<Mode> allModes(const pugi::xml_document& doc) {
    std::vector<Mode> modes;
    for (pugi::xml_node element : doc.document_element().children()) {
        if (!isElement(element)) continue;
        for (pugi::xml_attribute attr : element.attributes()) modes.push_back(readMode(element, attr.value()));
    }
    return modes;
}

// Where the first difference between what is held and what was read back
// lies, for the error message; empty when there is none.
std::string firstDifference(const std::vector<Mode>& held, const std::vector<Mode>& readBack) {
    // Compares by position: with held [A, B] and read back [A], the answer is that mode "B" would
    // be lost.
    for (size_t i = 0; i < held.size(); ++i) {
        if (i >= readBack.size()) return "mode " + quoted(held[i].name) + " would be lost";
        if (held[i] == readBack[i]) continue;
        if (held[i].name != readBack[i].name) return "the name " + quoted(held[i].name) + " would change";
        // The names match but the modes differ, so some cell changed when written and parsed
        // again.
        return "a cell of mode " + quoted(held[i].name) + " would change (the file cannot keep some of its characters)";
    }
    // Read back has extra modes after all held ones matched.
    return held.size() == readBack.size() ? std::string() : "the file would gain modes";
}

std::string notLoadedError(const std::string& path) {
    return "the mode file " + path + " cannot be read or is not well-formed XML; it was left as it is";
}

}  // namespace

ModeStore::ModeStore() : ModeStore(modeFilePath()) {}

ModeStore::ModeStore(std::string path) : path_(std::move(path)) {}

// refused_ is reset on every open. A missing file succeeds under either rule; an unloadable one
// succeeds only under StartAfresh. In both cases doc_ is replaced by a fresh, empty document.
bool ModeStore::open(UnreadableFile rule, std::string& error) {
    refused_ = false;
    state_ = loadModeDocument(path_, doc_);
    if (state_ == ModeFileLoad::Loaded) return true;
    startModeDocument(doc_);
    if (state_ == ModeFileLoad::Unloadable && rule == UnreadableFile::Refuse) {
        refused_ = true;
        error = notLoadedError(path_);
        return false;
    }
    return true;
}

std::string ModeStore::backupPath() const { return nextBackupPath(path_); }

std::vector<ModeListing> ModeStore::list() const {
    std::vector<ModeListing> listings;
    for (const Mode& mode : allModes(doc_)) listings.push_back({mode.name, mode.tx.rowCount(), mode.rx.rowCount()});
    return listings;
}

// out is assigned only when the mode is found; its name is the searched name.
bool ModeStore::find(const std::string& name, Mode& out) const {
    const pugi::xml_node element = findMode(doc_.document_element(), name);
    if (!element) return false;
    out = readMode(element, name);
    return true;
}

// Appends to the lists; they are untouched when no mode is found.
bool ModeStore::read(const std::string& name, ModeDeviceList& txList, ModeDeviceList& rxList) const {
    const pugi::xml_node element = findMode(doc_.document_element(), name);
    if (!element) return false;
    readModeSections(element, txList, rxList);
    return true;
}

bool ModeStore::contains(const std::string& name) const {
    return static_cast<bool>(findMode(doc_.document_element(), name));
}

// Returns the count that removeModes reports.
int ModeStore::remove(const std::string& name, ModeCopies which) {
    return removeModes(doc_.document_element(), name, which);
}

void ModeStore::append(const Mode& mode) { append(mode.name, mode.tx, mode.rx); }

void ModeStore::append(const std::string& name, const ModeDeviceList& txList, const ModeDeviceList& rxList) {
    appendModeElement(doc_.document_element(), name, txList, rxList);
}

bool ModeStore::save(std::string& error, std::string* keptOldFile) {
    // Cleared first, so it is empty after any failure.
    if (keptOldFile) keptOldFile->clear();
    if (refused_) {
        error = notLoadedError(path_);
        return false;
    }
    // The bytes are parsed again before anything is written, so a document that could not be read
    // back never reaches disk.
    const std::string bytes = modeDocumentText(doc_);
    pugi::xml_document readBack;
    if (parseModeDocument(bytes, readBack) != ModeFileLoad::Loaded) {
        error = "the new mode file would not be readable; " + path_ + " was left as it is";
        return false;
    }
    if (const std::string difference = firstDifference(allModes(doc_), allModes(readBack)); !difference.empty()) {
        error = "cannot save: " + difference + "; " + path_ + " was left as it is";
        return false;
    }
    std::string backup;
    // A backup is asked for only when a file existed but could not be loaded; a missing file gets
    // none.
    const bool keepOld = state_ == ModeFileLoad::Unloadable;
    if (!replaceFileAtomically(path_, bytes, error, keepOld ? &backup : nullptr)) return false;
    // Once saved, the state is Loaded, so a second save from the same open makes no second backup.
    state_ = ModeFileLoad::Loaded;
    if (keptOldFile) *keptOldFile = backup;
    return true;
}

// Stricter than allModes: each element under the root must have NAME, and its position among
// element children, counted from 1, is given in the error. modes is replaced only on success.
bool readModeDocument(const std::string& bytes, std::vector<Mode>& modes, std::string& error) {
    pugi::xml_document doc;
    if (parseModeDocument(bytes, doc) != ModeFileLoad::Loaded) {
        error = "not well-formed XML";
        return false;
    }
    std::vector<Mode> found;
    int position = 0;
    for (pugi::xml_node element : doc.document_element().children()) {
        if (!isElement(element)) continue;
        ++position;
        const pugi::xml_attribute name = element.attribute("NAME");
        if (!name) {
            error = "element " + std::to_string(position) + " under the root (" + element.name() + ") has no NAME";
            return false;
        }
        found.push_back(readMode(element, name.value()));
    }
    modes = std::move(found);
    return true;
}

// Starts a fresh document and appends the modes in the given order.
std::string modeDocumentBytes(const std::vector<Mode>& modes) {
    pugi::xml_document doc;
    const pugi::xml_node root = startModeDocument(doc);
    for (const Mode& mode : modes) appendModeElement(root, mode.name, mode.tx, mode.rx);
    return modeDocumentText(doc);
}

// Shown before any save, naming where the old file would be kept.
std::string unreadableModeFileNote(const std::string& path, const std::string& backupPath) {
    return "the mode file " + path + " cannot be read, so no saved modes are shown; saving a mode starts a new mode " +
           "file and keeps the old one as " + backupPath;
}

// Shown after a save replaced an unreadable file.
std::string replacedModeFileNote(const std::string& path, const std::string& backupPath) {
    return "the mode file " + path + " could not be read, so a new one was started; the old file is kept as " +
           backupPath;
}

}  // namespace kweave::fleet
