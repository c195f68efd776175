// kweave mode list/show/delete/export/import on real files in a temporary
// folder: what they print, that they read and write the window's format,
// and that nothing they refuse touches the mode file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_system.h"
#include "json_reading.h"
#include "mode_test_support.h"

namespace kweave::clitest {
namespace {

using ::testing::HasSubstr;
using Names = std::vector<std::string>;

// The names hold quotes, an ampersand, angle brackets, letters outside ASCII, CJK, an emoji and a
// backslash, and one Rx row has an empty name and group 65535. Round trips through XML and JSON
// therefore have to escape and decode all of these.
const ModeRows kEveningTx{{"1", "Stage \"Main\" & <Left>", "3", "020ABC000102"},
                          {"2", "Bühne Süd 東京 😀", "4", "020ABC000103"}};
const ModeRows kEveningRx{{"7", "Foyer\\Bar", "3", "020ABC000004"}, {"8", "", "65535", "020ABC000005"}};

class ModeFileCommandTest : public ::testing::Test {
protected:
    // Writes three modes through ModeFileXml, the store the window uses, in this order: Morning (1
    // Tx), Evening (2 Tx, 2 Rx), Empty. The list, delete and import tests depend on this order.
    void SetUp() override {
        const ModeFileXml store(modeFile_);
        store.addXmlModeNode("Morning", ModeRows{{"1", "Lobby", "1", "020ABC000102"}}, ModeRows{});
        store.addXmlModeNode("Evening", kEveningTx, kEveningRx);
        store.addXmlModeNode("Empty", ModeRows{}, ModeRows{});
    }

    // A command that must fail leaves the file as it was, and no stray files.
    void expectRefused(const std::vector<std::string>& args, int exitCode, const std::string& because) {
        // The file bytes and the folder listing are taken before the run and compared after it.
        // Standard output must be empty, and because need only appear somewhere in standard error.
        SCOPED_TRACE(::testing::PrintToString(args));
        const std::string before = readFile(modeFile_);
        const Names entries = folderEntries(folder_.path());
        const CliRun run = runMode(modeFile_, args);
        EXPECT_EQ(run.exitCode, exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(because));
        EXPECT_EQ(readFile(modeFile_), before);
        EXPECT_EQ(folderEntries(folder_.path()), entries);
    }

    TempFolder folder_;
    // Declared after folder_ so that it is initialised after folder_: members are built in
    // declaration order, and file() needs the folder.
    const std::string modeFile_ = folder_.file("XMLTEST.XML");
};

TEST_F(ModeFileCommandTest, ListNamesEveryModeWithItsRowCounts) {
    const CliRun text = runMode(modeFile_, {"list"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // A tab-separated header, then one row per mode in file order with its Tx and Rx row counts.
    EXPECT_EQ(text.out, "NAME\tTX\tRX\nMorning\t1\t0\nEvening\t2\t2\nEmpty\t0\t0\n");

    const CliRun json = runMode(modeFile_, {"list", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    ASSERT_TRUE(parsed->is_array());
    ASSERT_EQ(parsed->size(), 3u);
    const Json& evening = (*parsed)[1];
    // Each entry has exactly three members: name, tx and rx.
    EXPECT_EQ(evening.size(), 3u);
    EXPECT_EQ(evening.at("name").get<std::string>(), "Evening");
    EXPECT_EQ(evening.at("tx").get<int64_t>(), 2);
    EXPECT_EQ(evening.at("rx").get<int64_t>(), 2);
}

TEST_F(ModeFileCommandTest, ListWithoutAFileShowsNoModesAndCreatesNothing) {
    // A path under a folder that does not exist. Listing it reports no modes and creates neither
    // the folder nor a file, so the listing still holds only the fixture's file.
    const std::string missing = folder_.file("none/XMLTEST.XML");
    const CliRun text = runMode(missing, {"list"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "no modes\n");
    const CliRun json = runMode(missing, {"list", "--json"});
    EXPECT_EQ(json.out, "[]\n");
    EXPECT_EQ(folderEntries(folder_.path()), Names{"XMLTEST.XML"});
}

TEST_F(ModeFileCommandTest, ShowPrintsTheRowsTheWindowReads) {
    const CliRun json = runMode(modeFile_, {"show", "Evening", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    EXPECT_EQ(parsed->at("name").get<std::string>(), "Evening");
    // Each JSON row has exactly four string members that match the columns given to the store. For
    // example, the second Rx row returns its empty name and group "65535" unchanged.
    for (const auto& [section, rows] : {std::pair{"tx", &kEveningTx}, std::pair{"rx", &kEveningRx}}) {
        const Json& items = parsed->at(section);
        ASSERT_EQ(items.size(), rows->rows().size()) << section;
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(std::string(section) + " row " + std::to_string(i));
            const ModeRow& row = rows->rows()[i];
            EXPECT_EQ(items[i].size(), 4u);
            EXPECT_EQ(items[i].at("deviceId").get<std::string>(), row[0]);
            EXPECT_EQ(items[i].at("name").get<std::string>(), row[1]);
            EXPECT_EQ(items[i].at("groupId").get<std::string>(), row[2]);
            EXPECT_EQ(items[i].at("mac").get<std::string>(), row[3]);
        }
    }

    const CliRun text = runMode(modeFile_, {"show", "Morning"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text form starts with a line giving the counts, followed by a tab-separated table with
    // one line per row.
    EXPECT_EQ(text.out,
              "mode \"Morning\": 1 Tx, 0 Rx\n"
              "KIND\tDEVICE ID\tNAME\tGROUP ID\tMAC\n"
              "Tx\t1\tLobby\t1\t020ABC000102\n");
}

TEST_F(ModeFileCommandTest, DeleteRemovesTheModeAndKeepsTheOthers) {
    const CliRun run = runMode(modeFile_, {"delete", "Evening"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("deleted mode \"Evening\""));
    // The other modes keep their order after the deletion.
    EXPECT_EQ(storedNames(modeFile_), (Names{"Morning", "Empty"}));
    EXPECT_EQ(readStored(modeFile_, "Morning").tx.rowCount(), 1);
}

TEST_F(ModeFileCommandTest, DeleteRemovesTheFirstModeOfThatNameAsTheWindowDoesAndEveryOneWithAll) {
    // A second Evening is appended after Empty. A copy of the same file then has its Evening
    // removed through the window's store, which gives the bytes kweave must match.
    ModeFileXml(modeFile_).addXmlModeNode("Evening", ModeRows{{"9", "Late", "9", "020ABC000109"}}, ModeRows{});
    const std::string twoEvenings = readFile(modeFile_);
    const std::string windowFile = folder_.file("WINDOW.XML");
    writeFile(windowFile, twoEvenings);
    ModeFileXml(windowFile).removeXmlModeNode("Evening");

    // Without --all, only the first Evening goes. The appended one, whose first Tx name is "Late",
    // stays at the end, and kweave says that one remains.
    const CliRun first = runMode(modeFile_, {"delete", "Evening"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr("another mode of that name remains"));
    EXPECT_EQ(readFile(modeFile_), readFile(windowFile)) << "both front ends leave the same file";
    EXPECT_EQ(storedNames(modeFile_), (Names{"Morning", "Empty", "Evening"}));
    EXPECT_EQ(readStored(modeFile_, "Evening").tx.cellText(0, 1), "Late");

    // The two-Evening file is restored first, so --all deletes both copies and the JSON reports
    // copies: 2.
    writeFile(modeFile_, twoEvenings);
    const CliRun all = runMode(modeFile_, {"delete", "Evening", "--all", "--json"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.out, "{\n  \"deleted\": \"Evening\",\n  \"copies\": 2\n}\n");
    EXPECT_EQ(storedNames(modeFile_), (Names{"Morning", "Empty"}));
}

TEST_F(ModeFileCommandTest, LookupsOfAMissingModeFailWithoutTouchingTheFile) {
    // Names match case-sensitively, so "evening" finds nothing and each action fails with exit 1.
    for (const char* action : {"show", "delete", "export"})
        expectRefused({action, "evening"}, 1, "no mode named \"evening\"");
    for (const char* action : {"diff", "apply"})
        expectRefused({action, "Night", "--time", "1"}, 1, "no mode named \"Night\"");
}

// A mode file that cannot be loaded holds no modes, as in the window: what
// only reads it says so on standard error and leaves it alone; a save keeps
// it beside the new file and names the copy. --no-repair refuses it.
TEST_F(ModeFileCommandTest, AFileThatCannotBeLoadedHoldsNoModesAndIsKeptWhenASaveReplacesIt) {
    // XML cut off inside an attribute value, so it cannot be loaded.
    const std::string damaged = "<ROOT ID=\"12345\"><MODE NAME=\"cut off";
    const std::string backup = modeFile_ + ".bak";
    const std::string readNote = "kweave: the mode file " + modeFile_ +
                                 " cannot be read, so no saved modes are shown; saving a mode starts a new mode file "
                                 "and keeps the old one as " +
                                 backup + "\n";
    // Evening is exported while the file is still sound, so the later import has a real mode to
    // bring in.
    writeFile(folder_.file("evening.json"), runMode(modeFile_, {"export", "Evening", "--json"}).out);
    writeFile(modeFile_, damaged);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    // Read-only actions say once on standard error that the file cannot be read. list still
    // succeeds with no modes, while show, delete and export fail as if the mode were absent.
    const Case reads[] = {
        {{"list"}, 0, "no modes\n", readNote},
        {{"list", "--json"}, 0, "[]\n", readNote},
        {{"show", "Evening"}, 1, "", readNote + "kweave: no mode named \"Evening\" in " + modeFile_ + "\n"},
        {{"delete", "Evening"}, 1, "", readNote + "kweave: no mode named \"Evening\" in " + modeFile_ + "\n"},
        {{"export", "Evening"}, 1, "", readNote + "kweave: no mode named \"Evening\" in " + modeFile_ + "\n"},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = runMode(modeFile_, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(readFile(modeFile_), damaged);
        // No backup appears from a read; the only entries are the mode file and the exported JSON.
        EXPECT_EQ(folderEntries(folder_.path()), (Names{"XMLTEST.XML", "evening.json"}));
    }

    // With --no-repair, every action, list included, refuses the damaged file with exit 1, and
    // expectRefused shows the file and folder unchanged.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list", "--no-repair"},
                                                 {"show", "x", "--no-repair"},
                                                 {"delete", "x", "--no-repair"},
                                                 {"export", "x", "--no-repair"},
                                                 {"capture", "x", "--time", "1", "--no-repair"},
                                                 {"diff", "x", "--time", "1", "--no-repair"},
                                                 {"apply", "x", "--time", "1", "--no-repair"},
                                                 {"import", folder_.file("evening.json"), "--no-repair"}})
        expectRefused(
            args, 1,
            "kweave: the mode file " + modeFile_ + " cannot be read or is not well-formed XML; it was left as it is\n");

    // Without --no-repair, the import saves a new file holding only Evening. The damaged bytes are
    // kept unchanged in the .bak beside it, and standard error names that copy.
    const CliRun imported = runMode(modeFile_, {"import", folder_.file("evening.json")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.err, "kweave: the mode file " + modeFile_ +
                                " could not be read, so a new one was started; the old file is kept as " + backup +
                                "\n");
    EXPECT_EQ(readFile(backup), damaged);
    EXPECT_EQ(storedNames(modeFile_), Names{"Evening"});
    EXPECT_EQ(readStored(modeFile_, "Evening").tx, kEveningTx);
    // The file is sound again: nothing more to say.
    const CliRun listed = runMode(modeFile_, {"list"});
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out, "NAME\tTX\tRX\nEvening\t2\t2\n");
}

// The window and kweave write the mode file through one store: the same
// modes saved by either, over no file or over one that cannot be loaded,
// leave the same bytes, and the same backup.
TEST_F(ModeFileCommandTest, TheWindowAndKweaveSaveTheSameBytes) {
    const std::string exported = folder_.file("evening.json");
    writeFile(exported, runMode(modeFile_, {"export", "Evening", "--json"}).out);
    // Three starting states: no file, truncated XML, and text that is not XML. In each, the
    // window's store and kweave's import write into separate folders and must leave the same bytes
    // and the same folder entries.
    for (const char* before : {static_cast<const char*>(nullptr), "<ROOT><MODE NAME=\"half", "not xml"}) {
        SCOPED_TRACE(before ? before : "no file");
        // Fresh folders for each state, so no earlier file or backup carries over.
        TempFolder window, commandLine;
        const std::string windowFile = window.file("XMLTEST.XML");
        const std::string commandLineFile = commandLine.file("XMLTEST.XML");
        if (before) {
            writeFile(windowFile, before);
            writeFile(commandLineFile, before);
        }
        ModeFileXml(windowFile).addXmlModeNode("Evening", kEveningTx, kEveningRx);
        const CliRun run = runMode(commandLineFile, {"import", exported});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(readFile(commandLineFile), readFile(windowFile));
        EXPECT_EQ(folderEntries(commandLine.path()), folderEntries(window.path()));
        // The .bak copies are compared only when a file existed beforehand.
        if (before) EXPECT_EQ(readFile(commandLineFile + ".bak"), readFile(windowFile + ".bak"));
    }
}

// ---------------------------------------------------------------------------
// Moving modes between sites

class ModeTransferTest : public ModeFileCommandTest {
protected:
    // A second site. The exports are written here, so rewriting them never changes the fixture
    // folder that expectRefused lists.
    TempFolder otherSite_;
    const std::string otherFile_ = otherSite_.file("XMLTEST.XML");
    const std::string exported_ = otherSite_.file("evening.json");
};

TEST_F(ModeTransferTest, ExportThenImportBringsTheModeOverUnchanged) {
    // Both formats go into the same otherFile_. --replace is needed because the second pass
    // imports Evening again.
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON" : "XML");
        std::vector<std::string> exportArgs{"export", "Evening"};
        if (json) exportArgs.push_back("--json");
        const CliRun exported = runMode(modeFile_, exportArgs);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        if (json) {
            EXPECT_TRUE(parseJson(exported.out)) << exported.out;
        }
        writeFile(exported_, exported.out);

        const CliRun imported = runMode(otherFile_, {"import", exported_, "--replace"});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_THAT(imported.out, HasSubstr("imported mode \"Evening\" (2 Tx, 2 Rx)"));

        const StoredMode stored = readStored(otherFile_, "Evening");
        EXPECT_EQ(stored.tx, kEveningTx);
        EXPECT_EQ(stored.rx, kEveningRx);
        // Out of the other site again: byte for byte the same export.
        EXPECT_EQ(runMode(otherFile_, exportArgs).out, exported.out);
    }
    // After both passes there is still only one Evening.
    EXPECT_EQ(storedNames(otherFile_), Names{"Evening"});
}

TEST_F(ModeTransferTest, ImportOfAWholeModeFileTakesEveryMode) {
    // The whole XML mode file is given as the import file.
    writeFile(exported_, readFile(modeFile_));
    const CliRun run = runMode(otherFile_, {"import", exported_, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto parsed = parseJson(run.out);
    ASSERT_TRUE(parsed) << run.out;
    ASSERT_EQ(parsed->at("imported").size(), 3u);
    EXPECT_EQ(storedNames(otherFile_), (Names{"Morning", "Evening", "Empty"}));
    // Importing into no file writes exactly the source's bytes.
    EXPECT_EQ(readFile(otherFile_), readFile(modeFile_));
}

TEST_F(ModeTransferTest, AnExistingNameIsReplacedOnlyWhenAskedAndMovesToTheEnd) {
    writeFile(exported_, runMode(modeFile_, {"export", "Evening", "--json"}).out);
    // Without --replace, an existing name is refused.
    expectRefused({"import", exported_}, 1, "a mode named \"Evening\" is already in");

    const std::string changed = [&] {
        std::string text = readFile(exported_);
        // 14 is the length of "groupId": "3" with its quotes, colon and space. find returns its
        // first occurrence, the first Tx row, so that row's group becomes 9.
        text.replace(text.find("\"groupId\": \"3\""), 14, "\"groupId\": \"9\"");
        return text;
    }();
    writeFile(exported_, changed);
    const CliRun run = runMode(modeFile_, {"import", exported_, "--replace"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The replaced mode is stored at the end, not in its old place.
    EXPECT_EQ(storedNames(modeFile_), (Names{"Morning", "Empty", "Evening"}));
    EXPECT_EQ(readStored(modeFile_, "Evening").tx.cellText(0, 2), "9");
}

TEST_F(ModeTransferTest, NameGivesTheImportedModeANewName) {
    writeFile(exported_, runMode(modeFile_, {"export", "Evening", "--json"}).out);
    // --name imports under a new name, appended at the end, and the original Evening stays.
    const CliRun run = runMode(modeFile_, {"import", exported_, "--name", "Evening (site B)"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(storedNames(modeFile_), (Names{"Morning", "Evening", "Empty", "Evening (site B)"}));
    EXPECT_EQ(readStored(modeFile_, "Evening (site B)").rx, kEveningRx);

    // With a four-mode file as input, --name is refused because it can rename only one mode.
    writeFile(exported_, readFile(modeFile_));
    expectRefused({"import", exported_, "--name", "All"}, 1, "--name renames one mode, and the file holds 4");
}

TEST_F(ModeTransferTest, AMalformedImportIsRefusedAndTheModeFileIsUntouched) {
    // A valid row used to build documents that are wrong in some other place.
    const std::string row = R"({"deviceId":"1","name":"A","groupId":"3","mac":"020ABC000102"})";
    struct Case {
        std::string content;
        std::string because;
    };
    // Each case checks the reported position or rule. In the unterminated array, the 18-character
    // prefix plus the 62-character row end at column 80, so the error is at column 81. In the
    // line-2 case, the x stands at column 18 because Ü and ï count as one column each. The
    // duplicate key is reported at column 19, just past the second "name". After the lone 0xC3 at
    // column 10, the error is at column 11.
    const Case cases[] = {
        {"", "neither a mode in JSON"},
        {"hello", "neither a mode in JSON"},
        {"{\"name\":\"X\",\"tx\":[" + row,
         "line 1, column 81: syntax error while parsing array - unexpected end of input; expected ']'"},
        {"{\"name\":\"X\",\"tx\":[],\"rx\":[]} trailing", "line 1, column 32: syntax error"},
        {"{\n\"name\":\"\u00DCn\u00EFcode\" x}", "line 2, column 18: syntax error"},  // columns count characters
        {"{\"name\":\"X\",\"tx\":[]}", "\"rx\" is missing"},
        {"{\"name\":\"X\",\"tx\":[],\"rx\":[],\"site\":\"B\"}", "unknown key \"site\""},
        {"{\"name\":\"X\",\"name\":\"Y\",\"tx\":[],\"rx\":[]}", "line 1, column 19: the key \"name\" occurs twice"},
        {"{\"name\":\"X\",\"tx\":{},\"rx\":[]}", "\"tx\" must be a list"},
        {"{\"name\":\"X\",\"tx\":[],\"rx\":[{\"deviceId\":\"1\",\"name\":\"A\",\"groupId\":\"3\"}]}",
         "rx row 1: \"mac\" is missing"},
        {"{\"name\":\"X\",\"tx\":[],\"rx\":[" + row +
             ",{\"deviceId\":\"1\",\"name\":7,\"groupId\":\"3\",\"mac\":\"x\"}]}",
         "rx row 2 name must be text"},
        {"{\"name\":\"X\",\"tx\":[{\"deviceId\":\"1\",\"name\":\"A\",\"groupId\":\"3\",\"mac\":\"02:0A:BC:00:01:02\"}],"
         "\"rx\":[]}",
         "tx row 1: MAC \"02:0A:BC:00:01:02\" is not twelve upper-case hex digits"},
        {"{\"name\":\"X\",\"tx\":[{\"deviceId\":300,\"name\":\"A\",\"groupId\":\"3\",\"mac\":\"020ABC000102\"}],"
         "\"rx\":[]}",
         "device ID \"300\" is not a whole number from 0 to 255"},
        {"{\"name\":\"X\",\"tx\":[{\"deviceId\":1.5,\"name\":\"A\",\"groupId\":\"3\",\"mac\":\"020ABC000102\"}],"
         "\"rx\":[]}",
         "tx row 1 deviceId must be a whole number"},
        {"{\"name\":\"X\",\"tx\":[{\"deviceId\":\"1\",\"name\":\"A\",\"groupId\":\"-1\",\"mac\":\"020ABC000102\"}],"
         "\"rx\":[]}",
         "group ID \"-1\" is not a whole number"},
        {"{\"name\":\"X\",\"tx\":[{\"deviceId\":\"1\",\"name\":\"A\\u0007\",\"groupId\":\"1\",\"mac\":\"020ABC000102\"}"
         "],"
         "\"rx\":[]}",
         "the name holds control characters"},
        {"{\"name\":\"A\\u0000B\",\"tx\":[],\"rx\":[]}", "text cannot hold U+0000"},
        {"{\"name\":\"\\ud800\",\"tx\":[],\"rx\":[]}", "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
        {"{\"name\":\"\xC3\",\"tx\":[],\"rx\":[]}",
         "line 1, column 11: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"{\"name\":\"\",\"tx\":[],\"rx\":[]}", "a mode name cannot be empty"},
        {"{\"name\":\"" + std::string(33, 'n') + "\",\"tx\":[],\"rx\":[]}", "is longer than 32 characters"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "neither a mode in JSON"},
        {"{\"a\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "nested too deeply"},
        {"<ROOT><MODE NAME=\"X\"><TX>", "is not a mode file: not well-formed XML"},
        {"<ROOT ID=\"12345\"/>", "holds no modes"},
        {"<ROOT><MODE><TX/><RX/></MODE></ROOT>", "element 1 under the root (MODE) has no NAME"},
        {"<ROOT><MODE NAME=\"X\"/><MODE NAME=\"X\"/></ROOT>", "two modes are named \"X\""},
    };
    // exported_ lives in otherSite_, so rewriting it does not change the listing that
    // expectRefused compares.
    for (const Case& c : cases) {
        writeFile(exported_, c.content);
        expectRefused({"import", exported_}, 1, c.because);
    }
    // An import file that does not exist is refused the same way.
    expectRefused({"import", otherSite_.file("missing.json")}, 1, "cannot open");
    EXPECT_EQ(storedNames(modeFile_), (Names{"Morning", "Evening", "Empty"}));
}

TEST_F(ModeTransferTest, ASaveThatFailsSaysWhyAndLeavesNoFileBehind) {
    // A plain file named "plain" stands where the import needs a folder, so the folders for the
    // mode file cannot be made.
    writeFile(otherSite_.file("plain"), "a file where a folder should be");
    const std::string unreachable = otherSite_.file("plain/kweave/XMLTEST.XML");
    writeFile(exported_, runMode(modeFile_, {"export", "Evening", "--json"}).out);
    const CliRun run = runMode(unreachable, {"import", exported_});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The system's own words for a file where a folder should be ("Not a
    // directory" on Linux).
    const platform::FileError notAFolder = platform::makeFolders(otherSite_.file("plain/other"));
    // Checks that the probe hit the same kind of error, so the text compared below is the system's
    // text for that case.
    ASSERT_EQ(notAFolder.kind, platform::FileErrorKind::NotAFolder) << notAFolder.text();
    EXPECT_THAT(run.err, HasSubstr(notAFolder.text()));
    // The blocking file is neither replaced nor removed.
    EXPECT_EQ(readFile(otherSite_.file("plain")), "a file where a folder should be");
}

// ---------------------------------------------------------------------------
// Usage

TEST(ModeUsageTest, BadCommandLinesAreUsageErrorsAndTouchNothing) {
    // No fixture here, so the mode file never exists before or during these runs.
    TempFolder folder;
    const std::string modeFile = folder.file("XMLTEST.XML");
    struct Case {
        std::vector<std::string> args;
        std::string because;
    };
    // Usage errors exit with 2, apart from the 1 used for refusals. --time must be whole seconds
    // from 1 to 3600, and a name of 33 characters exceeds the 32 allowed.
    const Case cases[] = {
        {{}, "mode needs an action"},
        {{"rename", "A"}, "unknown mode action \"rename\""},
        {{"show"}, "mode show needs NAME"},
        {{"show", "A", "B"}, "mode show takes only NAME"},
        {{"list", "A"}, "mode list takes no further arguments"},
        {{"list", "--time", "2"}, "mode list does not take --time"},
        {{"delete", "A", "--replace"}, "mode delete does not take --replace"},
        {{"diff", "A", "--time", "0"}, "--time expects whole seconds from 1 to 3600"},
        {{"apply", "A", "--time", "soon"}, "--time expects whole seconds"},
        {{"capture", ""}, "a mode name cannot be empty"},
        {{"capture", std::string(33, 'x')}, "longer than 32 characters"},
        {{"import", "f.json", "--name", ""}, "a mode name cannot be empty"},
        {{"export", "A", "--csv"}, "unknown option \"--csv\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = runMode(modeFile, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.because));
    }
    // Nothing appears in the folder, so usage errors never create the mode file or a backup.
    EXPECT_TRUE(folderEntries(folder.path()).empty());
}

}  // namespace
}  // namespace kweave::clitest
