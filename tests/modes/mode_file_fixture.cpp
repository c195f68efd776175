#include "mode_file_fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace kweave::test {

namespace {

bool setImmutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

DiagnosticCapture::DiagnosticCapture() {
    setDiagnosticSink([this](std::string_view text) { text_.append(text); });
}

DiagnosticCapture::~DiagnosticCapture() { setDiagnosticStream(stdout); }

void ModeFileTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kweave-modes-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/XMLTEST.XML";
}

void ModeFileTest::TearDown() {
    for (const std::string& path : readOnly_) {
        setImmutable(path, false);
        ::chmod(path.c_str(), 0700);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool ModeFileTest::makeReadOnly(const std::string& path) {
    readOnly_.push_back(path);
    if (::geteuid() != 0) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return ::chmod(path.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444) == 0;
    }
    return setImmutable(path, true);
}

}  // namespace kweave::test
