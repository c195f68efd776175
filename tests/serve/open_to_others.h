// Makes a file readable by every user of the computer, as a careless copy
// of a secret would be.
#pragma once

#include <string>

namespace kweave::test {

// false when the system refused.
bool makeReadableByEveryone(const std::string& path);

}  // namespace kweave::test
