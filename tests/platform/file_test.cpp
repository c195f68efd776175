// Files through the platform layer, on real files in a scratch folder: bytes
// come back as written, a replace works while the old file is held open, and
// a lock keeps a second holder out.
#include "file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_system.h"
#include "process_id.h"

namespace kweave::platform {
namespace {

namespace fs = std::filesystem;

// Every control byte a text-mode read would turn or stop at: CR LF, a lone
// CR, a lone LF, 0x1A (end of file to the C runtime on Windows) and NUL.
const std::string kBinaryBytes("MZ\x1A\r\n\r\x00\n\x1A\x1A\xFF\r\n\x00tail", 19);

// Converts a path through u8string, so non-ASCII names keep their UTF-8 bytes instead of depending
// on the platform's narrow encoding.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Does the reverse of utf8, building a path from UTF-8 bytes, for the standard library streams and
// filesystem calls.
fs::path fromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

class FileTest : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process id and a per-process counter, so concurrent
    // test processes and successive tests never share files. A leftover folder with the same name
    // is removed first.
    void SetUp() override {
        static int serial = 0;
        folder_ = fs::temp_directory_path() /
                  ("kweave-file-test-" + std::to_string(currentProcessId()) + "-" + std::to_string(serial++));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The error_code overload does not throw, so a folder that cannot be fully removed does not
    // fail teardown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Joins a UTF-8 name under the scratch folder and returns UTF-8 text, the form the platform
    // calls take.
    std::string path(const std::string& name) const { return utf8(folder_ / fromUtf8(name)); }
    std::string folder() const { return utf8(folder_); }

    // Written and read back with the standard library, in binary, apart from
    // the calls under test.
    static void writeBytes(const std::string& file, const std::string& bytes) {
        std::ofstream out(fromUtf8(file), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readBytes(const std::string& file) {
        std::ifstream in(fromUtf8(file), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

// The bytes are written through the platform layer and read back three ways: by the standard
// library, by one readWholeFile call, and in 3-byte readSome pieces. Any newline or end-of-file
// translation on one path would show up there. The 19 bytes give six full reads and a final 1-byte
// read before a read returns 0.
TEST_F(FileTest, BinaryBytesComeBackExactlyAsWritten) {
    const std::string file = path("image.bin");
    {
        OpenedFile created = createNewFile(file, NewFileAccess::Usual);
        ASSERT_FALSE(created.error.failed()) << created.error.text();
        ASSERT_FALSE(writeAll(created.file, kBinaryBytes).failed());
        ASSERT_FALSE(flushToDisk(created.file).failed());
    }
    EXPECT_EQ(readBytes(file), kBinaryBytes);

    std::string whole;
    ASSERT_FALSE(readWholeFile(file, whole).failed());
    EXPECT_EQ(whole, kBinaryBytes);

    OpenedFile opened = openForReading(file);
    ASSERT_FALSE(opened.error.failed());
    const FileInfo info = fileInfo(opened.file);
    EXPECT_EQ(info.kind, FileKind::Regular);
    // fileInfo on an open handle must report the byte size written, 19 here, and the Regular kind.
    EXPECT_EQ(info.size, kBinaryBytes.size());
    std::string pieces;
    char buffer[3];
    // Reading continues until a call returns zero bytes, which ends the file.
    for (FileRead read; (read = readSome(opened.file, buffer, sizeof buffer)).bytes > 0;) {
        ASSERT_FALSE(read.error.failed());
        pieces.append(buffer, read.bytes);
    }
    EXPECT_EQ(pieces, kBinaryBytes);
}

TEST_F(FileTest, FailuresSayWhatKindTheyAre) {
    writeBytes(path("plain"), "x");
    struct Case {
        const char* what;
        FileError error;
        FileErrorKind expected;
    };
    // The failing calls run while the array is built, so every one has run before the first check.
    // Hard-linking a file onto its own name fails as Exists, because the target name is taken.
    const Case cases[] = {
        {"reading a missing file", openForReading(path("missing")).error, FileErrorKind::NotFound},
        {"reading in a missing folder", openForReading(path("nowhere/file")).error, FileErrorKind::NotFound},
        {"writing a missing file", checkWritable(path("missing")), FileErrorKind::NotFound},
        {"creating over a file", createNewFile(path("plain"), NewFileAccess::Usual).error, FileErrorKind::Exists},
        {"linking onto a file", hardLink(path("plain"), path("plain")), FileErrorKind::Exists},
        {"removing a missing file", removeFile(path("missing")), FileErrorKind::NotFound},
        {"whole missing file",
         [&] {
             std::string bytes;
             return readWholeFile(path("missing"), bytes);
         }(),
         FileErrorKind::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.error.kind, c.expected);
        EXPECT_FALSE(c.error.text().empty());
    }
    // POSIX says a file is in the way; Windows only that the path is not there.
    const FileErrorKind belowAFile = openForReading(joinPath(path("plain"), "file")).error.kind;
    // Either kind is accepted for a path below a regular file. The file itself must be left
    // unchanged, and fileInfo on a path reports Missing or Folder without returning an error.
    EXPECT_TRUE(belowAFile == FileErrorKind::NotAFolder || belowAFile == FileErrorKind::NotFound);
    EXPECT_EQ(readBytes(path("plain")), "x");
    EXPECT_EQ(fileInfo(path("missing")).kind, FileKind::Missing);
    EXPECT_EQ(fileInfo(folder()).kind, FileKind::Folder);
}

// A reader holding the file open does not make checkWritable fail. After write permission is
// cleared, it must report AccessDenied. Where the process can still append, as a POSIX superuser
// can, the test skips, decided by actually opening the file.
TEST_F(FileTest, AReadOnlyFileIsNotWritableAndAnOpenOneIs) {
    const std::string file = path("XMLTEST.XML");
    writeBytes(file, "old");
    OpenedFile holder = openForReading(file);
    ASSERT_FALSE(holder.error.failed());
    EXPECT_FALSE(checkWritable(file).failed()) << "held open by a reader";

    fs::permissions(fromUtf8(file), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool stillWritable = static_cast<bool>(std::ofstream(fromUtf8(file), std::ios::app));
    const FileError error = checkWritable(file);
    // Writable again, so that the scratch folder can be removed on Windows.
    fs::permissions(fromUtf8(file), fs::perms::owner_all);
    // Permissions are restored before the skip, so the skip path also leaves a removable folder.
    if (stillWritable) GTEST_SKIP() << "read-only files are writable here";
    EXPECT_EQ(error.kind, FileErrorKind::AccessDenied) << error.text();
    EXPECT_EQ(readBytes(file), "old");
}

// The replace must succeed even though a reader holds the target open. Afterwards the target holds
// the new bytes and the temporary name is gone. The old handle still reads its 3 original bytes
// into the 8-byte buffer.
TEST_F(FileTest, AReplaceWorksWhileTheOldFileIsHeldOpen) {
    const std::string target = path("XMLTEST.XML");
    writeBytes(target, "old");
    OpenedFile holder = openForReading(target);
    ASSERT_FALSE(holder.error.failed());

    writeBytes(path("new.tmp"), "new\r\n");
    const FileError replaced = replaceFile(path("new.tmp"), target);
    ASSERT_FALSE(replaced.failed()) << replaced.text();
    EXPECT_EQ(readBytes(target), "new\r\n");
    EXPECT_FALSE(pathExists(path("new.tmp")));

    // The holder still reads what it opened.
    char buffer[8];
    const FileRead read = readSome(holder.file, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, read.bytes), "old");
}

// With no target present, the replace acts as a rename. The folder then holds only "target", with
// the binary bytes unchanged.
TEST_F(FileTest, AReplaceCreatesAMissingTarget) {
    writeBytes(path("new.tmp"), kBinaryBytes);
    ASSERT_FALSE(replaceFile(path("new.tmp"), path("target")).failed());
    EXPECT_EQ(readBytes(path("target")), kBinaryBytes);
    EXPECT_EQ(listFolder(folder()), std::vector<std::string>{"target"});
}

// An exclusive lock through the first handle makes a non-waiting lock on a second handle of the
// same file fail. Closing the first handle releases it, and the second lock then succeeds, even
// though that handle was opened for reading.
TEST_F(FileTest, ALockKeepsASecondHolderOutUntilTheFirstCloses) {
    const std::string file = path("save.tmp");
    OpenedFile first = createNewFile(file, NewFileAccess::Usual);
    ASSERT_FALSE(first.error.failed());
    ASSERT_TRUE(lockExclusively(first.file, LockWait::Wait));

    OpenedFile second = openForReading(file);
    ASSERT_FALSE(second.error.failed());
    EXPECT_FALSE(lockExclusively(second.file, LockWait::DontWait));

    first.file.close();
    EXPECT_TRUE(lockExclusively(second.file, LockWait::DontWait));
}

// The same UTF-8 name is used as a folder name and, with ".xml", as a file name. makeFolders,
// createNewFile, listFolder, pathExists and hardLink must all keep its bytes exactly.
TEST_F(FileTest, UnicodeNamesAreKeptThroughEveryCall) {
    const std::string name = "mod\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC";  // "modé-日本"
    const std::string dir = path(name);
    ASSERT_FALSE(makeFolders(joinPath(dir, "inner")).failed());
    const std::string file = joinPath(joinPath(dir, "inner"), name + ".xml");
    {
        OpenedFile created = createNewFile(file, NewFileAccess::Usual);
        ASSERT_FALSE(created.error.failed()) << created.error.text();
        ASSERT_FALSE(writeAll(created.file, "<ROOT/>").failed());
    }
    EXPECT_EQ(readBytes(file), "<ROOT/>");
    EXPECT_EQ(listFolder(folder()), std::vector<std::string>{name});
    EXPECT_EQ(listFolder(joinPath(dir, "inner")), std::vector<std::string>{name + ".xml"});
    EXPECT_TRUE(pathExists(file));
    ASSERT_FALSE(hardLink(file, file + ".bak").failed());
    EXPECT_EQ(readBytes(file + ".bak"), "<ROOT/>");
}

// makeFolders creates every missing level and succeeds on a folder that already exists. It fails
// when the path itself, or a folder above it, is a regular file.
TEST_F(FileTest, FoldersAreMadeAlongTheWayButNotThroughAFile) {
    ASSERT_FALSE(makeFolders(joinPath(path("a"), joinPath("b", "c"))).failed());
    EXPECT_EQ(fileInfo(joinPath(path("a"), joinPath("b", "c"))).kind, FileKind::Folder);
    EXPECT_FALSE(makeFolders(path("a")).failed()) << "a folder that is there already";

    writeBytes(path("plain"), "x");
    EXPECT_TRUE(makeFolders(path("plain")).failed());
    EXPECT_TRUE(makeFolders(joinPath(path("plain"), "below")).failed());
}

// A file created OwnerOnly must report othersMayAccess as false when read back through a fresh
// handle.
TEST_F(FileTest, AnOwnerOnlyFileIsNotOpenToOthers) {
    const std::string file = path("serve.token");
    OpenedFile created = createNewFile(file, NewFileAccess::OwnerOnly);
    ASSERT_FALSE(created.error.failed()) << created.error.text();
    created.file.close();
    OpenedFile opened = openForReading(file);
    ASSERT_FALSE(opened.error.failed());
    EXPECT_FALSE(fileInfo(opened.file).othersMayAccess);
}

// The path is split at its last separator, and a bare name's folder is ".". On Windows, drive
// forms keep their drive prefix, and either slash separates, including mixed in one path.
// Elsewhere a backslash is part of the name.
TEST(PathText, FolderAndNameOfAPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/home/user/XMLTEST.XML", "/home/user", "XMLTEST.XML"},
        {"/XMLTEST.XML", "/", "XMLTEST.XML"},
        {"XMLTEST.XML", ".", "XMLTEST.XML"},
        {"data/XMLTEST.XML", "data", "XMLTEST.XML"},
#ifdef _WIN32
        {"C:\\Users\\Public\\XMLTEST.XML", "C:\\Users\\Public", "XMLTEST.XML"},
        {"C:\\XMLTEST.XML", "C:\\", "XMLTEST.XML"},
        {"C:XMLTEST.XML", "C:", "XMLTEST.XML"},
        {"C:\\Users/Public\\kweave/serve.token", "C:\\Users/Public\\kweave", "serve.token"},
#else
        {"/data/odd\\name", "/data", "odd\\name"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(parentFolder(c.path), c.folder);
        EXPECT_EQ(fileNameOf(c.path), c.name);
    }
    EXPECT_EQ(parentFolder(parentFolder("/a")), "/") << "the root is its own folder";
    // Joining "/a", "b" and "c" must equal the parent of the same path with "d" added, so joinPath
    // and parentFolder agree on separators.
    EXPECT_EQ(joinPath(joinPath("/a", "b"), "c"), parentFolder(joinPath(joinPath(joinPath("/a", "b"), "c"), "d")));
}

}  // namespace
}  // namespace kweave::platform
