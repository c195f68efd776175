// Folders, names and the calls that change which file a name means: making
// folders, listing them, links, removing, and replacing a file in one step.
#pragma once

#include <string>
#include <vector>

#include "file.h"

namespace kweave::platform {

// The folder part of path ("." for a bare name) and its last part. Windows
// takes both '\' and '/' as separators and keeps a drive's root ("C:\").
std::string parentFolder(const std::string& path);
std::string fileNameOf(const std::string& path);
// dir and name with the system's separator between them.
std::string joinPath(const std::string& dir, const std::string& name);

// Makes dir and the folders on its way; new ones are private to the user
// where the system has modes.
FileError makeFolders(const std::string& dir);
// The names in dir, without "." and "..".
std::vector<std::string> listFolder(const std::string& dir);
// Whether anything is at path, without following a last link.
bool pathExists(const std::string& path);
FileError removeFile(const std::string& path);
// A second name for the same file; Exists when to is there.
FileError hardLink(const std::string& from, const std::string& to);

// Puts the file at from in the place of to, in one step: a reader of to
// sees the old file or the new, never a mix or none. Works while another
// process has to open, and to need not exist.
FileError replaceFile(const std::string& from, const std::string& to);
// Makes the names in dir durable after a replace; nothing where the system
// does that itself or cannot.
FileError flushFolder(const std::string& dir);

}  // namespace kweave::platform
