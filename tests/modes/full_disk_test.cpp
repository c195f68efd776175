// Saving onto a disk with no space left: the save fails with a diagnostic,
// the mode file keeps its old bytes exactly and no temporary file stays
// behind; with space freed the same save goes through. The disk is a tiny
// tmpfs mounted in a private mount namespace (a user namespace as well when
// not root) inside a child process, so nothing outside the test sees it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mode_file_fixture.h"
#include "mode_rows.h"

namespace kweave::test {
namespace {

constexpr const char* kSkipPrefix = "skip: ";

bool writeText(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Becomes root of a private mount namespace; an empty string, or the reason why not.
std::string enterPrivateMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return "cannot map the user into the new namespace";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("unshare: ") + std::strerror(errno);
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making mounts private: ") + std::strerror(errno);
    return {};
}

// Fills the file system holding dir to the last byte.
bool fill(const std::string& dir) {
    const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    for (char byte = 'f'; ::write(fd, &byte, 1) == 1;) {
    }
    ::close(fd);
    return full;
}

ModeRows manyRows(int count) {
    ModeRows rows;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        rows.appendRow(n);
        rows.setCellText(i, 1, "Device " + n);
        rows.setCellText(i, 2, "7");
        rows.setCellText(i, 3, "02:00:00:00:00:" + n);
    }
    return rows;
}

class FullDisk : public ModeFileTest {
protected:
    // Runs body in a child with a 64 KiB tmpfs mounted on folder_; returns
    // what the child wrote to its pipe ("skip: ..." when it could not mount).
    std::string inChildOnTinyDisk(const std::function<std::string()>& body) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            std::string out = enterPrivateMountNamespace();
            if (out.empty() && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
                out = std::string("mounting a tmpfs: ") + std::strerror(errno);
            out = out.empty() ? body() : kSkipPrefix + out;
            (void)!::write(pipeFds[1], out.data(), out.size());
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        std::string result;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status)) return "the child died with status " + std::to_string(status);
        return result;
    }
};

struct Case {
    const char* what;
    std::function<void(const ModeFileXml&)> save;
};

TEST_F(FullDisk, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const Case cases[] = {
        {"adding a mode", [](const ModeFileXml& s) { s.addXmlModeNode("Big", manyRows(200), manyRows(200)); }},
        {"removing a mode", [](const ModeFileXml& s) { s.removeXmlModeNode("Old"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = inChildOnTinyDisk([&] {
            const ModeFileXml s = store();
            s.addXmlModeNode("Old", manyRows(2), manyRows(1));
            const std::string before = readFile(path_);
            if (!fill(folder_)) return std::string("could not fill the disk");
            std::string diagnostics;
            {
                DiagnosticCapture diag;
                c.save(s);
                diagnostics = diag.text();
            }
            std::string out;
            if (diagnostics.find(std::strerror(ENOSPC)) == std::string::npos)
                out += "no ENOSPC diagnostic in: " + diagnostics + "\n";
            if (readFile(path_) != before) out += "the mode file changed\n";
            for (const std::string& name : folderEntries(folder_))
                if (name != "XMLTEST.XML" && name != "filler") out += "left behind: " + name + "\n";
            // With room again the same save goes through.
            ::unlink((folder_ + "/filler").c_str());
            c.save(s);
            if (readFile(path_) == before) out += "the save with room did not write\n";
            return out.empty() ? std::string("ok") : out;
        });
        if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << "no private tmpfs here: " << report;
        EXPECT_EQ(report, "ok");
    }
}

}  // namespace
}  // namespace kweave::test
