#include "firmware_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace kweave::core {

namespace {

// Closes the descriptor it holds.
class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        // Non-blocking, so a pipe without a writer does not hold the caller
        // before it is found to be no file.
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

ImageCheck problem(ImageProblem kind, std::string reason = {}) { return {kind, std::move(reason)}; }

// Opens path and finds its size; a problem when it holds no image.
ImageCheck openImage(const std::string& path, OpenFile& file, off_t& size) {
    struct stat info {};
    // A path that is there but is no regular file is said to be so even when
    // it cannot be opened.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return problem(ImageProblem::NotAFile);
    if (file.fd() < 0) return problem(ImageProblem::CannotOpen, std::strerror(errno));
    if (::fstat(file.fd(), &info) != 0) return problem(ImageProblem::CannotOpen, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return problem(ImageProblem::NotAFile);
    if (info.st_size > INT_MAX) return problem(ImageProblem::TooLarge);
    if (info.st_size == 0) return problem(ImageProblem::Empty);
    size = info.st_size;
    return {};
}

}  // namespace

ImageCheck checkFirmwareFile(const std::string& path) {
    OpenFile file(path);
    off_t size = 0;
    return openImage(path, file, size);
}

ImageCheck readFirmwareImage(const std::string& path, std::vector<uint8_t>& image) {
    image.clear();
    OpenFile file(path);
    off_t size = 0;
    if (ImageCheck check = openImage(path, file, size); !check.ok()) return check;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return problem(ImageProblem::NoMemory);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return problem(ImageProblem::CannotRead, std::strerror(errno));
        if (n == 0) return problem(ImageProblem::CannotRead, "it ended early");
        done += static_cast<size_t>(n);
    }
    image = std::move(bytes);
    return {};
}

}  // namespace kweave::core
