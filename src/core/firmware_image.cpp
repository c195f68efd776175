#include "firmware_image.h"

#include <climits>
#include <new>

#include "file.h"

namespace kweave::core {

namespace {

namespace platform = kweave::platform;

ImageCheck problem(ImageProblem kind, std::string reason = {}) { return {kind, std::move(reason)}; }

// Opens path and finds its size; a problem when it holds no image. The file
// is read as it is: an image's 0x1A and CR LF bytes are data, not text.
ImageCheck openImage(const std::string& path, platform::OpenedFile& file, std::uint64_t& size) {
    // A path that is there but is no regular file is said to be so even when
    // it cannot be opened.
    if (const platform::FileInfo info = platform::fileInfo(path);
        info.kind != platform::FileKind::Missing && info.kind != platform::FileKind::Regular)
        return problem(ImageProblem::NotAFile);
    // Opened without blocking, so a pipe without a writer does not hold the
    // caller before it is found to be no file.
    file = platform::openForReading(path);
    if (file.error.failed()) return problem(ImageProblem::CannotOpen, file.error.text());
    const platform::FileInfo info = platform::fileInfo(file.file);
    if (info.error.failed()) return problem(ImageProblem::CannotOpen, info.error.text());
    if (info.kind != platform::FileKind::Regular) return problem(ImageProblem::NotAFile);
    if (info.size > INT_MAX) return problem(ImageProblem::TooLarge);
    if (info.size == 0) return problem(ImageProblem::Empty);
    size = info.size;
    return {};
}

}  // namespace

ImageCheck checkFirmwareFile(const std::string& path) {
    platform::OpenedFile file;
    std::uint64_t size = 0;
    return openImage(path, file, size);
}

ImageCheck readFirmwareImage(const std::string& path, std::vector<uint8_t>& image) {
    image.clear();
    platform::OpenedFile file;
    std::uint64_t size = 0;
    if (ImageCheck check = openImage(path, file, size); !check.ok()) return check;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return problem(ImageProblem::NoMemory);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const platform::FileRead read = platform::readSome(file.file, bytes.data() + done, bytes.size() - done);
        if (read.error.failed()) return problem(ImageProblem::CannotRead, read.error.text());
        if (read.bytes == 0) return problem(ImageProblem::CannotRead, "it ended early");
        done += read.bytes;
    }
    image = std::move(bytes);
    return {};
}

}  // namespace kweave::core
