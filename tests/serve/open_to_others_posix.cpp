/*
 * Gives the file mode 0644, which lets group and others read it.
 */
#include <sys/stat.h>

#include "open_to_others.h"

namespace kweave::test {

bool makeReadableByEveryone(const std::string& path) { return ::chmod(path.c_str(), 0644) == 0; }

}  // namespace kweave::test
