// Reading modes brought from another site: a mode exported as JSON, or a
// mode file (an XML export, or another computer's whole mode file).
#pragma once

#include <string>
#include <vector>

#include "mode_rows.h"

namespace kweave::fleet {

// Reads source ("-" for standard input) and every mode in it. The format is
// told by the first character: '{' JSON, '<' the mode file's XML.
bool readImportFile(const std::string& source, std::vector<Mode>& modes, std::string& error);

// Renames the one mode to newName when given (more than one mode cannot
// take one name), then checks every name and row and that no two imported
// modes share a name.
bool prepareImport(const std::string& newName, std::vector<Mode>& modes, std::string& error);

}  // namespace kweave::fleet
