// Loading, walking and writing the mode document with pugixml.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace kweave::fleet {

enum class ModeFileLoad {
    Loaded,      // the document holds the file
    Missing,     // there is no file
    Unloadable,  // a file is there but cannot be read or is not well-formed XML
};

// Reads and parses the whole file. Comments and processing instructions are
// kept so that rewriting the file does not drop them; whitespace-only text is
// dropped; DTDs and their entities are never expanded.
ModeFileLoad loadModeDocument(const std::string& path, pugi::xml_document& doc);

// The same for bytes already in memory (Loaded or Unloadable).
ModeFileLoad parseModeDocument(std::string_view bytes, pugi::xml_document& doc);

// Empties doc and gives it the root every new mode file starts from,
// <ROOT ID="12345">; the one place that writes it.
pugi::xml_node startModeDocument(pugi::xml_document& doc);

// The first element child of root that has an attribute (any attribute) whose
// value equals name exactly; an empty handle when there is none.
pugi::xml_node findMode(pugi::xml_node root, const std::string& name);

// Which of the modes that share a name a delete removes.
enum class ModeCopies {
    First,  // the first in file order: the one Select Mode loads
    Every,
};

// Removes the modes of that name (see findMode) from root; returns how many
// went. Deleting only the first is the one rule for the window's Delete and
// the command line's mode delete, so both leave the same file behind.
int removeModes(pugi::xml_node root, const std::string& name, ModeCopies which);

// The element's name without a namespace prefix.
std::string localName(pugi::xml_node node);

// The file's bytes: UTF-8, no declaration, no whitespace between elements.
std::string modeDocumentText(const pugi::xml_document& doc);

}  // namespace kweave::fleet
