// What a save leaves on disk when the file cannot be loaded, when it cannot
// be written, and when the process dies in the middle of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "atomic_file.h"
#include "mode_file_fixture.h"
#include "mode_rows.h"

namespace kweave::test {
namespace {

using Names = std::vector<std::string>;

const ModeRows kTx{{"1", "Tx", "4", "0011AABBCC01"}};
const std::string kNewModeFile =
    "<ROOT ID=\"12345\"><MODE NAME=\"new\"><TX>"
    "<NODE id=\"1\" name=\"Tx\" chanel=\"4\" mac=\"0011AABBCC01\"/></TX><RX/></MODE></ROOT>";

class SaveSafetyTest : public ModeFileTest {
protected:
    Names list() {
        Names names;
        store().readXmlModeList(names);
        return names;
    }
};

TEST_F(SaveSafetyTest, AnUnloadableFileIsKeptAsBackupBeforeANewDocumentReplacesIt) {
    const std::string unloadable[] = {
        "",
        "not xml at all",
        "<ROOT ID=\"12345\"><MODE NAME=\"cut",
        "<ROOT><MODE NAME=\"a\"></ROOT>",
        "<ROOT/><ROOT/>",
        std::string("\x00\xFF\xFE<\x01\x80", 6),
    };
    for (const std::string& old : unloadable) {
        SCOPED_TRACE(old);
        for (const std::string& name : folderEntries(folder_)) std::remove((folder_ + "/" + name).c_str());
        writeFile(path_, old);

        DiagnosticCapture diag;
        EXPECT_TRUE(list().empty());
        store().removeXmlModeNode("a");
        EXPECT_EQ(readFile(path_), old);

        store().addXmlModeNode("new", kTx, ModeRows{});
        EXPECT_EQ(readFile(path_), kNewModeFile);
        EXPECT_EQ(readFile(path_ + ".bak"), old);
        EXPECT_NE(diag.text().find("XMLTEST faild!!"), std::string::npos);
        EXPECT_NE(diag.text().find(path_ + ".bak"), std::string::npos);
    }
}

// The window tells the operator where the old file went, so the store says
// which copy it made, and only once the new document is on disk; and it
// names in advance the copy a save will make.
TEST_F(SaveSafetyTest, ASaveThatReplacesAnUnloadableFileNamesTheCopyItKept) {
    struct Case {
        const char* what;
        const char* old;          // nullptr: no file
        const char* olderBackup;  // an XMLTEST.XML.bak already there
        bool readOnlyFolder;
        const char* kept;  // suffix to path_, nullptr: nothing kept
    };
    const Case cases[] = {
        {"no file", nullptr, nullptr, false, nullptr},
        {"a good file", "<ROOT ID=\"12345\"/>", nullptr, false, nullptr},
        {"an unloadable file", "<ROOT><MODE NAME=\"half", nullptr, false, ".bak"},
        {"an unloadable file beside an older copy", "<ROOT>", "first broken", false, ".bak.1"},
        {"an unloadable file that cannot be replaced", "<ROOT>", nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = folder_ + "/" + std::to_string(&c - cases);
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        const std::string path = dir + "/XMLTEST.XML";
        if (c.old) writeFile(path, c.old);
        if (c.olderBackup) writeFile(path + ".bak", c.olderBackup);
        if (c.readOnlyFolder && !makeReadOnly(dir)) GTEST_SKIP() << "cannot make files read-only here";
        const std::string predicted = fleet::nextBackupPath(path);

        std::string kept = "stale";
        DiagnosticCapture diag;
        ModeFileXml(path).addXmlModeNode("new", kTx, ModeRows{}, &kept);
        EXPECT_EQ(kept, c.kept ? path + c.kept : std::string());
        if (c.kept) {
            EXPECT_EQ(predicted, kept);
            EXPECT_EQ(readFile(kept), c.old);
            EXPECT_EQ(readFile(path), kNewModeFile);
        }
    }
}

// Listing, reading and removing tell a listener about a file that is there
// but cannot be loaded; a missing file or a good one is no news.
TEST_F(SaveSafetyTest, ReadingAnUnloadableFileTellsTheListener) {
    std::vector<std::string> heard;
    ModeFileXml::setUnreadableFileListener([&](const std::string& path) { heard.push_back(path); });
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no file
        bool told;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"a good file", "<ROOT ID=\"12345\"><MODE NAME=\"a\"><TX/><RX/></MODE></ROOT>", false},
        {"not well-formed", "<ROOT><MODE NAME=\"a\">", true},
        {"two roots", "<ROOT/><ROOT/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path_.c_str());
        if (c.contents) writeFile(path_, c.contents);
        heard.clear();
        DiagnosticCapture diag;
        list();
        ModeRows tx, rx;
        store().readXmlModeNode("a", tx, rx);
        store().removeXmlModeNode("b");
        EXPECT_EQ(heard, c.told ? Names(3, path_) : Names{});
    }
    ModeFileXml::setUnreadableFileListener({});
}

TEST_F(SaveSafetyTest, OlderBackupsAreNeverOverwritten) {
    for (const char* old : {"first broken", "second broken", "third broken"}) {
        writeFile(path_, old);
        store().addXmlModeNode("new", kTx, ModeRows{});
    }
    EXPECT_EQ(folderEntries(folder_),
              (Names{"XMLTEST.XML", "XMLTEST.XML.bak", "XMLTEST.XML.bak.1", "XMLTEST.XML.bak.2"}));
    EXPECT_EQ(readFile(path_ + ".bak"), "first broken");
    EXPECT_EQ(readFile(path_ + ".bak.1"), "second broken");
    EXPECT_EQ(readFile(path_ + ".bak.2"), "third broken");
}

// A reader elsewhere (the window, the service, an editor) may hold the mode
// file open at any moment; a save must still replace it, and the reader keeps
// the document it opened.
TEST_F(SaveSafetyTest, ASaveReplacesAFileAnotherReaderHoldsOpen) {
    const std::string old = "<ROOT ID=\"12345\"/>";
    writeFile(path_, old);
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    store().addXmlModeNode("new", kTx, ModeRows{});
    EXPECT_EQ(readFile(path_), kNewModeFile);
    EXPECT_EQ(folderEntries(folder_), Names{"XMLTEST.XML"});

    char held[64] = {};
    const ssize_t got = ::read(reader, held, sizeof held);
    ::close(reader);
    EXPECT_EQ(std::string(held, got > 0 ? static_cast<size_t>(got) : 0), old);
}

TEST_F(SaveSafetyTest, AnUnwritableTargetFailsWithItsReasonAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        bool lockFolder;  // else the file itself is read-only
        bool brokenFile;  // the old file cannot be loaded either
    };
    const Case cases[] = {
        {"read-only folder", true, false},
        {"read-only file", false, false},
        {"read-only folder, unloadable file", true, true},
        {"read-only file, unloadable file", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = folder_ + "/" + std::to_string(&c - cases);
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        const std::string path = dir + "/XMLTEST.XML";
        ModeFileXml store(path);
        if (c.brokenFile) {
            writeFile(path, "<ROOT>");
        } else {
            store.addXmlModeNode("old", kTx, kTx);
        }
        const std::string before = readFile(path);
        if (!makeReadOnly(c.lockFolder ? dir : path)) GTEST_SKIP() << "cannot make files read-only here";

        DiagnosticCapture diag;
        store.addXmlModeNode("new", kTx, kTx);
        store.removeXmlModeNode("old");
        EXPECT_EQ(readFile(path), before);
        // Root is stopped by the immutable flag, anyone else by the permissions.
        const int refusal = ::geteuid() == 0 ? EPERM : EACCES;
        EXPECT_NE(diag.text().find(std::strerror(refusal)), std::string::npos) << diag.text();
        EXPECT_EQ(folderEntries(dir), Names{"XMLTEST.XML"});
    }
}

TEST_F(SaveSafetyTest, AFolderThatCannotBeMadeFailsWithItsReason) {
    writeFile(folder_ + "/plain", "a file, not a folder");
    ModeFileXml store(folder_ + "/plain/kweave/XMLTEST.XML");
    DiagnosticCapture diag;
    store.addXmlModeNode("new", kTx, kTx);
    EXPECT_NE(diag.text().find(std::strerror(ENOTDIR)), std::string::npos) << diag.text();
    EXPECT_EQ(readFile(folder_ + "/plain"), "a file, not a folder");
}

TEST_F(SaveSafetyTest, LeftoverTemporariesAreRemovedButNotThoseOfALiveSave) {
    store().addXmlModeNode("a", kTx, kTx);
    const std::string dead = path_ + ".tmp-999999-0";
    const std::string live = path_ + ".tmp-999999-1";
    writeFile(dead, "<ROOT><MODE NAME=\"half");
    writeFile(live, "<ROOT>");
    int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);

    EXPECT_EQ(list(), Names{"a"});
    store().addXmlModeNode("b", kTx, kTx);
    EXPECT_EQ(folderEntries(folder_), (Names{"XMLTEST.XML", "XMLTEST.XML.tmp-999999-1"}));
    EXPECT_EQ(list(), (Names{"a", "b"}));
    ::close(liveFd);
}

// A save killed at any moment leaves the old or the new document, whole.
TEST_F(SaveSafetyTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewDocument) {
    ModeRows many;
    for (int i = 0; i < 2000; ++i) many.appendRow(std::to_string(i));
    store().addXmlModeNode("base", many, many);
    const std::string withoutExtra = readFile(path_);
    store().addXmlModeNode("extra", many, ModeRows{});
    const std::string withExtra = readFile(path_);
    store().removeXmlModeNode("extra");
    ASSERT_EQ(readFile(path_), withoutExtra);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 60; ++round) {
        // A child killed between its add and its remove leaves the new
        // document; start every round from the old one.
        if (readFile(path_) == withExtra) store().removeXmlModeNode("extra");
        ASSERT_EQ(readFile(path_), withoutExtra) << "round " << round;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setDiagnosticsOff();
            ModeFileXml store(path_);
            for (;;) {
                store.addXmlModeNode("extra", many, ModeRows{});
                store.removeXmlModeNode("extra");
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string onDisk = readFile(path_);
        ASSERT_TRUE(onDisk == withoutExtra || onDisk == withExtra) << "round " << round;
    }

    store().addXmlModeNode("last", ModeRows{}, ModeRows{});
    Names names = list();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "last");
    for (const std::string& entry : folderEntries(folder_)) EXPECT_EQ(entry, "XMLTEST.XML") << "left behind";
}

// Whatever bytes the file holds, the operations finish and report.
TEST_F(SaveSafetyTest, HostileFilesNeverCrashTheStore) {
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    std::string deep = "<ROOT><MODE NAME=\"deep\"><TX>";
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</TX></MODE></ROOT>";
    const std::string files[] = {
        garbage,
        deep,
        deep.substr(0, deep.size() / 2),
        "<ROOT><MODE NAME=\"" + std::string(8 * 1024 * 1024, 'x') + "\"><TX/><RX/></MODE></ROOT>",
        "<ROOT><MODE NAME=\"caf\xC3\"><TX><NODE id=\"\xF0\x9F\" name=\"\xE2\x82\"/></TX></MODE></ROOT>",
        "<ROOT><MODE NAME=\"x\"><TX><NODE id=\"1",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 40));
        writeFile(path_, file);
        DiagnosticCapture diag;
        Names names = list();
        for (const std::string& name : names) {
            ModeRows tx, rx;
            store().readXmlModeNode(name, tx, rx);
        }
        ModeRows tx, rx;
        store().readXmlModeNode("deep", tx, rx);
        store().removeXmlModeNode("nothing");
        store().addXmlModeNode("added", kTx, kTx);
        names.clear();
        store().readXmlModeList(names);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "added");
    }
}

}  // namespace
}  // namespace kweave::test
