// What a save leaves on disk when the target cannot be written, and when the
// process dies in the middle of it: POSIX file modes, error texts and fork().
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "save_safety_fixture.h"

namespace kweave::test {
namespace {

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

}  // namespace
}  // namespace kweave::test
