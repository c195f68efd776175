// Making a file or folder unwritable for a test, and undoing it.
#pragma once

#include <string>

namespace kweave::test {

// Makes path unwritable, even for root where the system has such a flag;
// false when this system cannot (the test should then skip, saying so).
bool makePathReadOnly(const std::string& path);
// Makes path writable and removable again.
void undoReadOnly(const std::string& path);

}  // namespace kweave::test
