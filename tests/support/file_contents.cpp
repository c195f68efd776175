/*
 * Reads and writes whole files in binary mode, makes uniquely named temporary folders, and lists a
 * folder's names in sorted order, for tests that compare stored bytes and folder contents.
 */
#include "file_contents.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kweave::test {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string makeTemporaryFolder(const std::string& prefix) {
    // Seeded once from random_device and shared by every call, so repeated prefixes still draw
    // different names.
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The suffix is below one billion, so prefix run gives a name like run-482913077 under the
        // temporary folder.
        const std::filesystem::path folder = base / (prefix + "-" + std::to_string(random() % 1000000000));
        std::error_code error;
        // false without an error: the name is taken, draw another.
        if (std::filesystem::create_directory(folder, error)) return folder.string();
        if (error) throw std::runtime_error("cannot make a folder in " + base.string() + ": " + error.message());
    }
    throw std::runtime_error("no free temporary folder name under " + base.string());
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator visits entries in no set order; sorting makes listings comparable between
    // runs.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kweave::test
