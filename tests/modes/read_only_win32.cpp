#include <filesystem>

#include "read_only.h"

namespace kweave::test {

using std::filesystem::perm_options;
using std::filesystem::perms;

bool makePathReadOnly(const std::string& path) {
    // The read-only attribute stops writes to a file, but on a folder Windows
    // ignores it: new files are still made there.
    if (std::filesystem::is_directory(path)) return false;
    std::error_code error;
    std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                                 perm_options::remove, error);
    return !error;
}

void undoReadOnly(const std::string& path) {
    std::error_code ignored;
    std::filesystem::permissions(path, perms::owner_write, perm_options::add, ignored);
}

}  // namespace kweave::test
