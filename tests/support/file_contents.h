// Whole files and folder listings, for tests that check what was stored on
// disk.
#pragma once

#include <string>
#include <vector>

namespace kweave::test {

// Empty when the file cannot be read.
std::string readFile(const std::string& path);
// Replaces the file's content.
void writeFile(const std::string& path, const std::string& bytes);
// A new, empty folder under the system's temporary folder, its name starting
// with prefix; throws when none can be made.
std::string makeTemporaryFolder(const std::string& prefix);
// The names in a folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

}  // namespace kweave::test
