// Files in a test folder that are there but cannot be sent as firmware, of
// the kinds this system has: a pipe, a socket or a file nobody may read on
// POSIX; a file another program holds without sharing on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "firmware_image.h"

namespace kweave::core {

struct UnsendableFile {
    std::string name;
    std::string path;
    ImageProblem problem;
};

// Makes them in folder and keeps them so (open handles, sockets) until it
// goes.
class UnsendableFiles {
public:
    explicit UnsendableFiles(const std::string& folder);
    ~UnsendableFiles();
    UnsendableFiles(const UnsendableFiles&) = delete;
    UnsendableFiles& operator=(const UnsendableFiles&) = delete;

    const std::vector<UnsendableFile>& files() const { return files_; }

private:
    std::vector<UnsendableFile> files_;
    std::intptr_t held_ = -1;  // what keeps one of them unsendable
};

}  // namespace kweave::core
