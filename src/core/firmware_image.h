// Firmware image files: whether a file can be sent to a device, and reading
// one whole into memory. The upload needs the image in memory and its size
// up front; both front ends word the problems in their own way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kweave::core {

enum class ImageProblem {
    None,
    NotAFile,    // a folder, pipe, socket or device: reading it would block or never end
    CannotOpen,  // reason holds the system's words
    TooLarge,    // the upload and the progress count bytes in 32-bit integers
    NoMemory,
    CannotRead,  // reason holds the system's words, or "it ended early"
    Empty,       // nothing to send: a device would only refuse a size of 0
};

struct ImageCheck {
    ImageProblem problem = ImageProblem::None;
    std::string reason;

    bool ok() const { return problem == ImageProblem::None; }
};

// Opens path without reading it: whether an upload of it could start.
ImageCheck checkFirmwareFile(const std::string& path);

// Reads the whole file. On a problem image is left empty.
ImageCheck readFirmwareImage(const std::string& path, std::vector<uint8_t>& image);

}  // namespace kweave::core
