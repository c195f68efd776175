/*
 * Gives the mode commands the mode file as a pugixml document that they load, query, edit and
 * save. load fills doc_ and sets exists_, and list, find, contains, remove and append all work on
 * that document. save serialises the document, parses the text back and compares every mode with
 * the held ones before replacing the file atomically. readModeDocument and modeDocumentBytes read
 * and write another file's modes in the same format without touching a ModeFile.
 */
#include "mode_file.h"

#include <mutex>

#include "atomic_file.h"
#include "diagnostics.h"
#include "mode_document.h"
#include "mode_sections.h"

namespace kweave::cli {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

Mode readMode(pugi::xml_node element, std::string name) {
    Mode mode;
    mode.name = std::move(name);
    readModeSections(element, mode.tx, mode.rx);
    return mode;
}

// Every mode of a document as the window would list and read it: one entry
// per attribute of each element under the root (a file the store wrote has
// exactly one, NAME).
std::vector<Mode> allModes(const pugi::xml_document& doc) {
    std::vector<Mode> modes;
    for (pugi::xml_node element : doc.document_element().children()) {
        if (!isElement(element)) continue;
        // An element with two attributes yields two modes with the same rows, one named by each
        // attribute value.
        for (pugi::xml_attribute attr : element.attributes()) modes.push_back(readMode(element, attr.value()));
    }
    return modes;
}

// Where the first difference between what is held and what was read back
// lies, for the error message; empty when there is none.
std::string firstDifference(const std::vector<Mode>& held, const std::vector<Mode>& readBack) {
    // Modes are compared by position: held A, B against a read-back of only A reports that B would
    // be lost.
    for (size_t i = 0; i < held.size(); ++i) {
        if (i >= readBack.size()) return "mode " + quoted(held[i].name) + " would be lost";
        if (held[i] == readBack[i]) continue;
        // When the names match but the modes are unequal, some row cell differs.
        if (held[i].name != readBack[i].name) return "the name " + quoted(held[i].name) + " would change";
        return "a cell of mode " + quoted(held[i].name) + " would change (the file cannot keep some of its characters)";
    }
    return held.size() == readBack.size() ? std::string() : "the file would gain modes";
}

// Collects what the store's helpers print while one save runs, so that the
// reason of a failure reaches the user as an error rather than a diagnostic.
class DiagnosticsCollector {
public:
    explicit DiagnosticsCollector(std::FILE* after) : after_(after) {
        // While the collector lives, diagnostics go into text_ instead of a stream; the mutex
        // guards each append and each read.
        setDiagnosticSink([this](std::string_view text) {
            std::lock_guard lock(mutex_);
            text_.append(text);
        });
    }
    ~DiagnosticsCollector() {
        // On leaving, diagnostics are pointed at after_ again, and the collected text is printed
        // there only when after_ is not null.
        setDiagnosticStream(after_);
        if (after_ != nullptr) std::fputs(text_.c_str(), after_);
    }
    DiagnosticsCollector(const DiagnosticsCollector&) = delete;
    DiagnosticsCollector& operator=(const DiagnosticsCollector&) = delete;

    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::FILE* after_;
    mutable std::mutex mutex_;
    std::string text_;
};

std::string withoutNewline(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

bool ModeFile::load(std::string& error) {
    // Cleared first so that a failed or missing load never keeps modes from an earlier one.
    doc_.reset();
    switch (loadModeDocument(path_, doc_)) {
        case ModeFileLoad::Loaded: exists_ = true; return true;
        case ModeFileLoad::Missing: {
            exists_ = false;
            // What the window's first save starts from.
            pugi::xml_node root = doc_.append_child("ROOT");
            root.append_attribute("ID") = "12345";
            return true;
        }
        case ModeFileLoad::Unloadable: break;
    }
    error = "the mode file " + path_ + " cannot be read or is not well-formed XML; it was left as it is";
    return false;
}

std::vector<ModeListing> ModeFile::list() const {
    std::vector<ModeListing> listings;
    for (const Mode& mode : allModes(doc_)) listings.push_back({mode.name, mode.tx.rowCount(), mode.rx.rowCount()});
    return listings;
}

bool ModeFile::find(const std::string& name, Mode& out) const {
    const pugi::xml_node element = findMode(doc_.document_element(), name);
    if (!element) return false;
    // Reads the rows of the first matching element and names the mode by the name asked for,
    // whichever of its attributes matched.
    out = readMode(element, name);
    return true;
}

bool ModeFile::contains(const std::string& name) const {
    return static_cast<bool>(findMode(doc_.document_element(), name));
}

int ModeFile::remove(const std::string& name, ModeCopies which) {
    return removeModes(doc_.document_element(), name, which);
}

void ModeFile::append(const Mode& mode) { appendModeElement(doc_.document_element(), mode.name, mode.tx, mode.rx); }

bool ModeFile::save(std::string& error, std::FILE* diagnostics) {
    const std::string bytes = modeDocumentText(doc_);
    pugi::xml_document readBack;
    if (parseModeDocument(bytes, readBack) != ModeFileLoad::Loaded) {
        error = "the new mode file would not be readable; " + path_ + " was left as it is";
        return false;
    }
    // Compares against allModes of the held document, so a mode the serialised text cannot keep
    // stops the save before the file is touched.
    if (const std::string difference = firstDifference(allModes(doc_), allModes(readBack)); !difference.empty()) {
        error = "cannot save: " + difference + "; " + path_ + " was left as it is";
        return false;
    }
    // Collects only during the write; the destructor runs on either return below and hands the
    // text on to diagnostics.
    DiagnosticsCollector collector(diagnostics);
    if (replaceFileAtomically(path_, bytes) != 0) {
        const std::string reason = withoutNewline(collector.text());
        // The collected reason, with trailing newlines removed, becomes the error; when nothing
        // was collected, a generic message is used.
        error = reason.empty() ? "cannot save " + path_ : reason;
        return false;
    }
    exists_ = true;
    return true;
}

bool readModeDocument(const std::string& bytes, std::vector<Mode>& modes, std::string& error) {
    pugi::xml_document doc;
    if (parseModeDocument(bytes, doc) != ModeFileLoad::Loaded) {
        error = "not well-formed XML";
        return false;
    }
    std::vector<Mode> found;
    int position = 0;
    // position counts only element children, from 1, so the message can name the offending
    // element.
    for (pugi::xml_node element : doc.document_element().children()) {
        if (!isElement(element)) continue;
        ++position;
        const pugi::xml_attribute name = element.attribute("NAME");
        // Unlike allModes, only NAME counts here, and a single element without it fails the whole
        // read.
        if (!name) {
            error = "element " + std::to_string(position) + " under the root (" + element.name() + ") has no NAME";
            return false;
        }
        found.push_back(readMode(element, name.value()));
    }
    // modes is replaced only after every element was read; on error it is left as it was.
    modes = std::move(found);
    return true;
}

std::string modeDocumentBytes(const std::vector<Mode>& modes) {
    pugi::xml_document doc;
    // The same root that load builds for a missing file.
    pugi::xml_node root = doc.append_child("ROOT");
    root.append_attribute("ID") = "12345";
    for (const Mode& mode : modes) appendModeElement(root, mode.name, mode.tx, mode.rx);
    return modeDocumentText(doc);
}

}  // namespace kweave::cli
