// The mode store on real files: what it lists, reads, writes and removes.
#include <gtest/gtest.h>

#include "mode_file_fixture.h"
#include "mode_rows.h"

namespace kweave::test {
namespace {

using Names = std::vector<std::string>;

const ModeRows kLobbyTx{{"7", "Lobby", "3", "0011AABBCCDD"}};

class XmlParseTest : public ModeFileTest {
protected:
    Names list() {
        Names names;
        store().readXmlModeList(names);
        return names;
    }
    // Reads one mode into two empty lists and returns them as a TX, RX pair. A single comparison
    // against std::make_pair(tx, rx) then checks both sections and their order at once.
    std::pair<ModeRows, ModeRows> read(const std::string& name) {
        ModeRows tx, rx;
        store().readXmlModeNode(name, tx, rx);
        return {tx, rx};
    }
};

// With no file yet, listing gives nothing and reading leaves the caller's lists untouched: tx
// keeps kLobbyTx and rx stays empty. Removing creates no file. The first add then writes the whole
// compact document, and the folder holds only that one file afterwards.
TEST_F(XmlParseTest, WithoutFileNothingIsListedReadOrWrittenUntilTheFirstSave) {
    {
        DiagnosticCapture diag;
        EXPECT_TRUE(list().empty());
        ModeRows tx = kLobbyTx, rx;
        store().readXmlModeNode("any", tx, rx);
        EXPECT_EQ(tx, kLobbyTx);
        EXPECT_EQ(rx.rowCount(), 0);
        store().removeXmlModeNode("any");
        EXPECT_FALSE(fileExists(path_));
        // The captured diagnostics must match byte for byte, including the newline inside them.
        // Changing any of the store's failure messages breaks this line.
        EXPECT_EQ(diag.text(), "XMLTEST faild!!XMLTEST faild!!removeXmlModeNode\nXMLTEST faild!!");
    }

    // An empty RX list is written as a self-closing RX element, while the TX row becomes one NODE
    // with its four attributes.
    store().addXmlModeNode("first", kLobbyTx, ModeRows{});
    EXPECT_EQ(readFile(path_),
              "<ROOT ID=\"12345\"><MODE NAME=\"first\"><TX>"
              "<NODE id=\"7\" name=\"Lobby\" chanel=\"3\" mac=\"0011AABBCCDD\"/>"
              "</TX><RX/></MODE></ROOT>");
    EXPECT_EQ(folderEntries(folder_), Names{"XMLTEST.XML"});
}

// The store is given a path two folders below the scratch folder, and neither folder exists yet.
// The add must create both before writing, and listing afterwards proves the file landed there.
TEST_F(XmlParseTest, FirstSaveCreatesMissingFolders) {
    ModeFileXml nested(folder_ + "/data/kweave/XMLTEST.XML");
    nested.addXmlModeNode("first", kLobbyTx, kLobbyTx);
    Names names;
    nested.readXmlModeList(names);
    EXPECT_EQ(names, Names{"first"});
}

// Accented letters, CJK, emoji, quotes, ampersands, angle brackets and leading or trailing spaces
// must all survive escaping and come back unchanged. A row whose four cells are empty is kept as a
// row. Modes are listed in the order they were added.
TEST_F(XmlParseTest, ModesRoundTripInOrderWithTheirRowsAndAnyText) {
    const ModeRows tx{{"1", "Salle de réunion", "10", "0011AABBCC01"},
                      {"2", "会議室 \"A\" & <B>", "11", "0011AABBCC02"},
                      {"3", "  spaced  ", "12", "0011AABBCC03"}};
    const ModeRows rx{{"4", "Écran 🎬", "10", "0011AABBCC04"}, {"", "", "", ""}};
    store().addXmlModeNode("Café", tx, rx);
    store().addXmlModeNode("empty", ModeRows{}, ModeRows{});
    // Storing rx as TX and tx as RX shows that the two sections are kept apart by their element,
    // not by their content.
    store().addXmlModeNode("swapped", rx, tx);

    EXPECT_EQ(list(), (Names{"Café", "empty", "swapped"}));
    EXPECT_EQ(read("Café"), std::make_pair(tx, rx));
    EXPECT_EQ(read("swapped"), std::make_pair(rx, tx));
    EXPECT_EQ(read("empty"), std::make_pair(ModeRows{}, ModeRows{}));
    EXPECT_NE(readFile(path_).find("<MODE NAME=\"empty\"><TX/><RX/></MODE>"), std::string::npos);
}

// Listing and reading both append to what the caller holds. The held name stays first, and each
// list gets its read row after the held row.
TEST_F(XmlParseTest, ReadingAndListingAppendToWhatTheCallerHolds) {
    store().addXmlModeNode("m", kLobbyTx, kLobbyTx);
    Names names{"already"};
    store().readXmlModeList(names);
    EXPECT_EQ(names, (Names{"already", "m"}));

    const ModeRow held{"0", "held", "0", "000000000000"};
    ModeRows tx{held}, rx{held};
    store().readXmlModeNode("m", tx, rx);
    EXPECT_EQ(tx, (ModeRows{held, kLobbyTx.rows()[0]}));
    EXPECT_EQ(rx, (ModeRows{held, kLobbyTx.rows()[0]}));
}

// A list control whose header has some other number of columns.
class ColumnsList : public ModeDeviceList {
public:
    // Each instance reports a single row whose cell in column n reads "c" followed by n, so every
    // written attribute shows which column it came from. The two setters are empty, so the object
    // serves only as a source of rows.
    explicit ColumnsList(int columns) : columns_(columns) {}
    int rowCount() const override { return 1; }
    int columnCount() const override { return columns_; }
    std::string cellText(int, int col) const override { return "c" + std::to_string(col); }
    void appendRow(const std::string&) override {}
    void setCellText(int, int, const std::string&) override {}

private:
    int columns_;
};

// Columns map in order to id, name, chanel and mac. Zero columns give a NODE with no attributes,
// two columns give only id and name, and columns past the fourth (6 here) are not written.
TEST_F(XmlParseTest, EachColumnUpToTheFourthBecomesOneAttribute) {
    struct Case {
        int columns;
        const char* node;
    };
    const Case cases[] = {
        {0, "<NODE/>"},
        {2, "<NODE id=\"c0\" name=\"c1\"/>"},
        {4, "<NODE id=\"c0\" name=\"c1\" chanel=\"c2\" mac=\"c3\"/>"},
        {6, "<NODE id=\"c0\" name=\"c1\" chanel=\"c2\" mac=\"c3\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        // The file is removed before each case. Otherwise each add would append another mode "m"
        // to the previous case's document, and the whole-file comparison would fail.
        std::remove(path_.c_str());
        store().addXmlModeNode("m", ColumnsList(c.columns), ModeRows{});
        EXPECT_EQ(readFile(path_),
                  std::string("<ROOT ID=\"12345\"><MODE NAME=\"m\"><TX>") + c.node + "</TX><RX/></MODE></ROOT>");
    }
}

// Names compare case-sensitively and without trimming, so "A " finds nothing. With two modes named
// "A", reading and removing both act on the first in document order. Removing "MODE", which is an
// element name and not a name value, leaves the file byte for byte as it was.
TEST_F(XmlParseTest, NamesMatchExactlyAndTheFirstOfTwoEqualNamesCounts) {
    writeFile(path_,
              "<ROOT ID=\"12345\">"
              "<MODE NAME=\"A\"><TX><NODE id=\"1\"/></TX><RX/></MODE>"
              "<MODE NAME=\"a\"><TX><NODE id=\"2\"/></TX><RX/></MODE>"
              "<MODE NAME=\"A\"><TX><NODE id=\"3\"/></TX><RX/></MODE>"
              "</ROOT>");
    EXPECT_EQ(list(), (Names{"A", "a", "A"}));
    EXPECT_EQ(read("A").first.cellText(0, 0), "1");
    EXPECT_EQ(read("a").first.cellText(0, 0), "2");
    EXPECT_EQ(read("A ").first.rowCount(), 0);

    store().removeXmlModeNode("A");
    EXPECT_EQ(list(), (Names{"a", "A"}));
    EXPECT_EQ(read("A").first.cellText(0, 0), "3");

    const std::string before = readFile(path_);
    store().removeXmlModeNode("MODE");
    EXPECT_EQ(readFile(path_), before);
}

// A removed and re-added name goes after "two" instead of returning to its old place. Its rows are
// the new ones: empty TX, and kLobbyTx as RX.
TEST_F(XmlParseTest, ARemovedAndReAddedModeMovesToTheEnd) {
    store().addXmlModeNode("one", kLobbyTx, ModeRows{});
    store().addXmlModeNode("two", ModeRows{}, ModeRows{});
    store().removeXmlModeNode("one");
    store().addXmlModeNode("one", ModeRows{}, kLobbyTx);
    EXPECT_EQ(list(), (Names{"two", "one"}));
    EXPECT_EQ(read("one"), std::make_pair(ModeRows{}, kLobbyTx));
}

// Files written by hand or by other tools: each variant must read exactly
// like the compact file the store writes.
TEST_F(XmlParseTest, HandWrittenVariantsReadLikeTheCompactFile) {
    struct Case {
        const char* what;
        std::string file;
    };
    const ModeRows tx{{"1", "Tx one", "5", "0011AABBCC01"}};
    const ModeRows rx{{"2", "Rx two", "5", "0011AABBCC02"}, {"3", "Rx three", "6", "0011AABBCC03"}};
    const std::string rxBody =
        "<NODE id=\"2\" name=\"Rx two\" chanel=\"5\" mac=\"0011AABBCC02\"/>"
        "<NODE id=\"3\" name=\"Rx three\" chanel=\"6\" mac=\"0011AABBCC03\"/>";
    const std::string compact =
        "<ROOT ID=\"12345\"><MODE NAME=\"m\"><TX>"
        "<NODE id=\"1\" name=\"Tx one\" chanel=\"5\" mac=\"0011AABBCC01\"/>"
        "</TX><RX>" +
        rxBody + "</RX></MODE></ROOT>";
    // Every case must read as tx and rx. The cases cover a leading declaration or UTF-8 byte order
    // mark, ROOT without its ID, reordered or extra attributes, and whitespace, comments and
    // processing instructions between elements. They also cover an unknown NOTE element, a second
    // TX/RX pair that wins over the first, and namespace-prefixed sections in RX-then-TX order.
    // Finally, a PRESET element found by its LABEL with ROW children, and numeric character
    // references.
    const Case cases[] = {
        {"compact", compact},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + compact},
        {"byte order mark", "\xEF\xBB\xBF" + compact},
        {"attributes in another order",
         "<ROOT><MODE NAME=\"m\"><TX><NODE mac=\"0011AABBCC01\" chanel=\"5\" name=\"Tx one\" id=\"1\"/>"
         "</TX><RX>" +
             rxBody + "</RX></MODE></ROOT>"},
        {"indentation, comments and a processing instruction",
         "<?xml version=\"1.0\"?>\n<!-- modes -->\n<ROOT ID=\"12345\">\n  <!-- first -->\n"
         "  <MODE NAME=\"m\">\n    <?app hint?>\n    <TX>\n      <!-- tx -->\n"
         "      <NODE id=\"1\" name=\"Tx one\" chanel=\"5\" mac=\"0011AABBCC01\" />\n    </TX>\n"
         "    <RX>\n" +
             rxBody + "\n    </RX>\n  </MODE>\n</ROOT>\n"},
        {"other attributes and elements ignored",
         "<ROOT><MODE NAME=\"m\"><TX><NODE id=\"1\" extra=\"x\" name=\"Tx one\" chanel=\"5\" "
         "mac=\"0011AABBCC01\"/></TX><RX>" +
             rxBody + "</RX><NOTE/></MODE></ROOT>"},
        {"last section of a name counts",
         "<ROOT><MODE NAME=\"m\"><TX><NODE id=\"9\"/></TX><RX><NODE id=\"9\"/></RX><TX>"
         "<NODE id=\"1\" name=\"Tx one\" chanel=\"5\" mac=\"0011AABBCC01\"/></TX><RX>" +
             rxBody + "</RX></MODE></ROOT>"},
        {"sections with a namespace prefix",
         "<ROOT xmlns:k=\"urn:k\"><MODE NAME=\"m\"><k:RX>" + rxBody +
             "</k:RX><k:TX>"
             "<NODE id=\"1\" name=\"Tx one\" chanel=\"5\" mac=\"0011AABBCC01\"/></k:TX></MODE></ROOT>"},
        {"mode found by any attribute of any element",
         "<ROOT><PRESET KIND=\"x\" LABEL=\"m\"><TX><ROW id=\"1\" name=\"Tx one\" chanel=\"5\" "
         "mac=\"0011AABBCC01\"/></TX><RX>" +
             rxBody + "</RX></PRESET></ROOT>"},
        {"character references",
         "<ROOT><MODE NAME=\"&#109;\"><TX><NODE id=\"1\" name=\"Tx&#x20;one\" chanel=\"5\" "
         "mac=\"0011AABBCC01\"/></TX><RX>" +
             rxBody + "</RX></MODE></ROOT>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path_, c.file);
        // Each case overwrites the whole file before reading, so no case depends on the one before
        // it.
        EXPECT_EQ(read("m"), std::make_pair(tx, rx));
    }
}

// A NODE with missing attributes still gives a four-cell row, empty where an attribute is absent.
// A NODE with no attributes gives an all-empty row, and a mode without an RX element reads as an
// empty RX list.
TEST_F(XmlParseTest, MissingAttributesAndSectionsLeaveCellsAndListsEmpty) {
    writeFile(path_, "<ROOT><MODE NAME=\"m\"><TX><NODE name=\"only\"/><NODE/></TX></MODE></ROOT>");
    EXPECT_EQ(read("m"), std::make_pair(ModeRows{{"", "only", "", ""}, {"", "", "", ""}}, ModeRows{}));
}

// The document type declares an internal entity, an external entity naming a file beside the
// store's file, and nested entities. Each nested level repeats the one below eight times, so lol3
// would expand to 64 copies. Names and cells must never contain any of their replacement text.
TEST_F(XmlParseTest, EntitiesOfADocumentTypeAreNeverExpanded) {
    writeFile(path_ + ".secret", "SECRET");
    writeFile(path_,
              "<!DOCTYPE ROOT [<!ENTITY inner \"EXPANDED\">"
              "<!ENTITY outer SYSTEM \"" +
                  path_ +
                  ".secret\">"
                  "<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                  "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                  "<ROOT><MODE NAME=\"&inner;\"><TX><NODE id=\"1\" name=\"&outer;\"/></TX></MODE>"
                  "<MODE NAME=\"&lol3;\"/></ROOT>");
    Names names = list();
    // Both MODE elements must still be listed, whatever their unexpanded names turn into.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].find("EXPANDED"), std::string::npos);
    EXPECT_EQ(names[1].find("lollol"), std::string::npos);
    ModeRows tx, rx;
    // The first mode is read back by the name exactly as listing returned it, so the read finds
    // the same element.
    store().readXmlModeNode(names[0], tx, rx);
    ASSERT_EQ(tx.rowCount(), 1);
    EXPECT_EQ(tx.cellText(0, 1).find("SECRET"), std::string::npos);
}

}  // namespace
}  // namespace kweave::test
