// What a save leaves on disk when the file cannot be loaded, when another
// process holds it open, and when a leftover temporary lies beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "atomic_file.h"
#include "file.h"
#include "save_safety_fixture.h"

namespace kweave::test {
namespace {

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
        ASSERT_TRUE(std::filesystem::create_directory(dir));
        const std::string path = dir + "/XMLTEST.XML";
        if (c.old) writeFile(path, c.old);
        if (c.olderBackup) writeFile(path + ".bak", c.olderBackup);
        if (c.readOnlyFolder && !makeReadOnly(dir)) GTEST_SKIP() << "cannot make a folder read-only here";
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
    const platform::OpenedFile reader = platform::openForReading(path_);
    ASSERT_FALSE(reader.error.failed()) << reader.error.text();

    store().addXmlModeNode("new", kTx, ModeRows{});
    EXPECT_EQ(readFile(path_), kNewModeFile);
    EXPECT_EQ(folderEntries(folder_), Names{"XMLTEST.XML"});

    char held[64] = {};
    const platform::FileRead got = platform::readSome(reader.file, held, sizeof held);
    ASSERT_FALSE(got.error.failed()) << got.error.text();
    EXPECT_EQ(std::string(held, got.bytes), old);
}

TEST_F(SaveSafetyTest, LeftoverTemporariesAreRemovedButNotThoseOfALiveSave) {
    store().addXmlModeNode("a", kTx, kTx);
    const std::string dead = path_ + ".tmp-999999-0";
    const std::string live = path_ + ".tmp-999999-1";
    writeFile(dead, "<ROOT><MODE NAME=\"half");
    writeFile(live, "<ROOT>");
    const platform::OpenedFile liveSave = platform::openForReading(live);
    ASSERT_FALSE(liveSave.error.failed()) << liveSave.error.text();
    ASSERT_TRUE(platform::lockExclusively(liveSave.file, platform::LockWait::DontWait));

    EXPECT_EQ(list(), Names{"a"});
    store().addXmlModeNode("b", kTx, kTx);
    EXPECT_EQ(folderEntries(folder_), (Names{"XMLTEST.XML", "XMLTEST.XML.tmp-999999-1"}));
    EXPECT_EQ(list(), (Names{"a", "b"}));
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
