// Where the mode file lives on this computer.
#pragma once

#include <string>

namespace kweave::fleet {

// $XDG_DATA_HOME/kweave/XMLTEST.XML, or ~/.local/share/kweave/XMLTEST.XML
// when XDG_DATA_HOME is unset or not an absolute path. On Windows
// C:\Users\Public\XMLTEST.XML (the Public folder). The folder may not
// exist yet; saving creates it.
std::string modeFilePath();

}  // namespace kweave::fleet
