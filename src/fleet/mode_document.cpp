/*
 * Loads, searches, edits and writes the mode document with pugixml. Loading reads the file and
 * maps a missing file or folder to Missing and any other read failure to Unloadable, then parses.
 * A parse that fails, or that yields anything other than one root element, resets the document.
 * Lookups match a name against every attribute of each child element, and writing serialises raw
 * UTF-8 into a string.
 */
#include "mode_document.h"

#include <cstring>

#include "file.h"

namespace kweave::fleet {

namespace {

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// pugixml accepts several top-level elements; an XML document has one.
bool hasOneDocumentElement(const pugi::xml_document& doc) {
    // Only element nodes count, so comments and processing instructions at the top level are
    // allowed.
    int elements = 0;
    for (pugi::xml_node child : doc.children())
        if (child.type() == pugi::node_element) ++elements;
    return elements == 1;
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

ModeFileLoad loadModeDocument(const std::string& path, pugi::xml_document& doc) {
    std::string bytes;
    const platform::FileError error = platform::readWholeFile(path, bytes);
    if (error.kind == platform::FileErrorKind::NotFound || error.kind == platform::FileErrorKind::NotAFolder)
        return ModeFileLoad::Missing;
    if (error.failed()) return ModeFileLoad::Unloadable;
    return parseModeDocument(bytes, doc);
}

ModeFileLoad parseModeDocument(std::string_view bytes, pugi::xml_document& doc) {
    pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_auto);
    if (!result || !hasOneDocumentElement(doc)) {
        // Reset so that a failed parse never leaves part of a document behind for the caller.
        doc.reset();
        return ModeFileLoad::Unloadable;
    }
    return ModeFileLoad::Loaded;
}

pugi::xml_node startModeDocument(pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node root = doc.append_child("ROOT");
    root.append_attribute("ID") = "12345";
    return root;
}

pugi::xml_node findMode(pugi::xml_node root, const std::string& name) {
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        for (pugi::xml_attribute attr : child.attributes())
            if (name == attr.value()) return child;
    }
    return {};
}

int removeModes(pugi::xml_node root, const std::string& name, ModeCopies which) {
    int removed = 0;
    // findMode restarts from the first child on each pass, so Every keeps looping until no element
    // matches.
    while (pugi::xml_node mode = findMode(root, name)) {
        root.remove_child(mode);
        ++removed;
        if (which == ModeCopies::First) break;
    }
    return removed;
}

std::string localName(pugi::xml_node node) {
    const char* name = node.name();
    // The last colon counts: "a:b:c" gives "c", and a name without a colon comes back whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

std::string modeDocumentText(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

}  // namespace kweave::fleet
