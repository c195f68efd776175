// The one store on real files: what opening does with a file that cannot
// be loaded under each rule, and that only the first save keeps it.
#include <gtest/gtest.h>

#include "mode_file_fixture.h"
#include "mode_store.h"

namespace kweave::test {
namespace {

using fleet::ModeFileLoad;
using fleet::ModeStore;
using fleet::UnreadableFile;
using Names = std::vector<std::string>;

// The one mode appended in both cases; after a successful save the file must equal the document of
// just this mode.
const fleet::Mode kEvening{"Evening", ModeRows{{"1", "Stage", "3", "020ABC000102"}}, ModeRows{}};

TEST_F(ModeFileTest, AFileThatCannotBeLoadedIsStartedAfreshOrRefused) {
    // The MODE element is never closed, so the store cannot load these bytes.
    const std::string damaged = "<ROOT><MODE NAME=\"Evening\">";
    struct Case {
        const char* what;
        UnreadableFile rule;
        bool opens;
        bool saves;
    };
    const Case cases[] = {
        {"start afresh", UnreadableFile::StartAfresh, true, true},
        {"refuse", UnreadableFile::Refuse, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder so each case starts with only the damaged file and no copy from the
        // case before.
        for (const std::string& name : folderEntries(folder_)) std::remove((folder_ + "/" + name).c_str());
        writeFile(path_, damaged);

        ModeStore store(path_);
        std::string error;
        EXPECT_EQ(store.open(c.rule, error), c.opens);
        // The rule does not change the state; it only decides what open returns and whether saves
        // go ahead.
        EXPECT_EQ(store.state(), ModeFileLoad::Unloadable);
        EXPECT_EQ(error, c.opens ? ""
                                 : "the mode file " + path_ +
                                       " cannot be read or is not well-formed XML; it "
                                       "was left as it is");
        EXPECT_TRUE(store.list().empty());
        // The copy's name is known before any save is tried.
        EXPECT_EQ(store.backupPath(), path_ + ".bak");

        store.append(kEvening);
        // Starts non-empty so the test sees save overwrite it, with "" when no copy is kept.
        std::string kept = "stale";
        EXPECT_EQ(store.save(error, &kept), c.saves) << error;
        EXPECT_EQ(kept, c.saves ? path_ + ".bak" : "");
        if (!c.saves) {
            EXPECT_EQ(readFile(path_), damaged);
            // A refused save leaves no copy and no temporary beside the file.
            EXPECT_EQ(folderEntries(folder_), Names{"XMLTEST.XML"});
            continue;
        }
        EXPECT_EQ(readFile(path_ + ".bak"), damaged);
        EXPECT_EQ(readFile(path_), fleet::modeDocumentBytes({kEvening}));
        // The file is sound now: a second save keeps no further copy.
        store.remove("Evening", fleet::ModeCopies::Every);
        EXPECT_TRUE(store.save(error, &kept)) << error;
        EXPECT_EQ(kept, "");
        EXPECT_EQ(folderEntries(folder_), (Names{"XMLTEST.XML", "XMLTEST.XML.bak"}));
    }
}

}  // namespace
}  // namespace kweave::test
