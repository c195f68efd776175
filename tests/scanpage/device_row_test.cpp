// Rows filled from devices, the list columns, and the lists read and filled
// by the mode store through the adapter over a real file.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "device_list_fixture.h"
#include "device_row.h"
#include "mode_list_adapter.h"
#include "report_list.h"
#include "mode_file_xml.h"

namespace {

using kweave::devicelist::DeviceListKind;
using kweave::devicelist::ModeListAdapter;
using kweave::test::ListOnPage;
using kweave::test::Row;

// Starts from a zeroed entry and copies exactly nameBytes bytes of the name, so the rest of the
// field stays zero. The MAC vector must hold at least sizeof e.mac bytes, because that many are
// copied from it.
DeviceEntry entry(const char* name, size_t nameBytes, uint16_t deviceId, uint16_t groupId, std::vector<uint8_t> mac) {
    DeviceEntry e{};
    std::memcpy(e.name, name, nameBytes);
    e.deviceId = deviceId;
    e.groupId = groupId;
    std::memcpy(e.mac, mac.data(), sizeof e.mac);
    return e;
}

struct RowCase {
    const char* what;
    DeviceEntry device;
    kweave::devicelist::DeviceRowTexts expected;
};

TEST(DeviceRow, ShowsTheDeviceAsText) {
    const char full[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 bytes, no terminator in the field
    // IDs are expected in decimal and the MAC as uppercase hex, two digits per byte, so 0x1a shows
    // as "1A". The full case fills all 32 name bytes, so the row must stop at the field's size
    // rather than look for a terminator.
    const std::vector<RowCase> cases{
        {"plain", entry("Lobby", 5, 3, 12, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}), {"3", "Lobby", "12", "001A2B3C4D5E"}},
        {"non-ASCII name",
         entry("Caf\xc3\xa9 \xe5\xa4\xa7", 9, 0, 0, {0xff, 0xfe, 0x01, 0x00, 0xab, 0xcd}),
         {"0", QStringLiteral("Café 大"), "0", "FFFE0100ABCD"}},
        {"full name field",
         entry(full, 32, 99, 65535, {1, 2, 3, 4, 5, 6}),
         {"99", QString::fromLatin1(full, 32), "65535", "010203040506"}},
        {"empty name", entry("", 0, 255, 100, {0, 0, 0, 0, 0, 0}), {"255", "", "100", "000000000000"}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists, so the zero-width columns are covered too.
        for (DeviceListKind kind : {DeviceListKind::Tx, DeviceListKind::Rx}) {
            QTableWidget list;
            kweave::devicelist::setupDeviceList(list, kind);
            // Inserting at row 0 of an empty list must report row 0 as the row it created.
            ASSERT_EQ(kweave::devicelist::insertDeviceRow(list, 0, c.device), 0);
            EXPECT_EQ(kweave::ui::reportText(list, 0, 0), c.expected.deviceId);
            EXPECT_EQ(kweave::ui::reportText(list, 0, 1), c.expected.name);
            EXPECT_EQ(kweave::ui::reportText(list, 0, 2), c.expected.groupId);
            EXPECT_EQ(kweave::ui::reportText(list, 0, 3), c.expected.mac);
        }
    }
}

TEST(DeviceRow, ColumnsOfTheTxAndRxLists) {
    ListOnPage tx(kweave::test::scanTx(), {});
    ListOnPage rx(kweave::test::scanRx(), {});
    // Both Tx headers 0 and 2 read "TX ID"; column 0 is hidden below, so only the group column
    // shows it.
    const QStringList txHeaders{"TX ID", "Name", "TX ID", "Mac"};
    const QStringList rxHeaders{"RX ID", "Name", "TX Connected", "Mac"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(tx.list().horizontalHeaderItem(c)->text(), txHeaders[c]);
        EXPECT_EQ(rx.list().horizontalHeaderItem(c)->text(), rxHeaders[c]);
    }
    // Tx hides the device ID and MAC columns; Rx shows its ID and hides only the MAC.
    EXPECT_TRUE(tx.list().isColumnHidden(0));
    EXPECT_TRUE(tx.list().isColumnHidden(3));
    EXPECT_FALSE(rx.list().isColumnHidden(0));
    EXPECT_TRUE(rx.list().isColumnHidden(3));

    // With W = 347 the integer division gives W/10 = 34, so the widths are 68, 136 and 347 - 204 =
    // 143.
    const auto widths = kweave::devicelist::deviceListColumns(DeviceListKind::Rx, 347);
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_EQ(widths[0].width, 68);   // (W/10)*2
    EXPECT_EQ(widths[1].width, 136);  // (W/10)*4
    EXPECT_EQ(widths[2].width, 143);  // W - (W/10)*6
    EXPECT_EQ(widths[3].width, 0);
    const auto txWidths = kweave::devicelist::deviceListColumns(DeviceListKind::Tx, 347);
    EXPECT_EQ(txWidths[0].width, 0);
    // With its ID column at width 0, Tx gives the name that column's share as well: 68 + 136 =
    // 204.
    EXPECT_EQ(txWidths[1].width, 204);
    EXPECT_EQ(txWidths[2].width, 143);
}

const std::vector<Row> kTxRows{
    {"1", QStringLiteral("Studio Ä"), "7", "001A2B3C4D5E"},
    {"2", QStringLiteral("Hall"), "8", "001A2B3C4D5F"},
};
const std::vector<Row> kRxRows{
    {"4", QStringLiteral("Wall 大"), "7", "A0B1C2D3E4F5"},
};

// Compares every row and all four columns, the hidden ones included, after first requiring the row
// count to match.
void expectRows(ListOnPage& p, const std::vector<Row>& rows) {
    ASSERT_EQ(p.list().rowCount(), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        EXPECT_EQ(p.text(row, 0), rows[r].deviceId);
        EXPECT_EQ(p.text(row, 1), rows[r].name);
        EXPECT_EQ(p.text(row, 2), rows[r].groupId);
        EXPECT_EQ(p.text(row, 3), rows[r].mac);
    }
}

TEST(ModeListAdapter, ListsRoundTripThroughTheModeFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mode file lives in a temporary directory, which QTemporaryDir removes when the test
    // ends.
    const kweave::fleet::ModeFileXml store(dir.filePath("XMLTEST.XML").toStdString());

    ListOnPage tx(kweave::test::modeTx(), kTxRows);
    ListOnPage rx(kweave::test::modeRx(), kRxRows);
    // An empty Tx list serves as both the Tx and the Rx list of the "blank" mode.
    ListOnPage emptyTx(kweave::test::modeTx(), {});
    {
        ModeListAdapter txList(tx.list());
        ModeListAdapter rxList(rx.list());
        ModeListAdapter none(emptyTx.list());
        // The adapters only read the lists while a mode is added. The block ends before the
        // scan-page lists are made, so reading cannot see these objects.
        store.addXmlModeNode("evening", txList, rxList);
        store.addXmlModeNode("blank", none, none);
    }

    // Read into the scan page's lists, which start with other rows emptied.
    ListOnPage scanTx(kweave::test::scanTx(), {});
    ListOnPage scanRx(kweave::test::scanRx(), {});
    ModeListAdapter txList(scanTx.list());
    ModeListAdapter rxList(scanRx.list());
    // Lists written from the mode page are read into the scan page's lists, so the round trip
    // crosses both page templates and both kinds.
    store.readXmlModeNode("evening", txList, rxList);
    expectRows(scanTx, kTxRows);
    expectRows(scanRx, kRxRows);

    ListOnPage blankTx(kweave::test::modeTx(), {});
    ListOnPage blankRx(kweave::test::modeRx(), {});
    ModeListAdapter blankTxList(blankTx.list());
    ModeListAdapter blankRxList(blankRx.list());
    // A mode saved from empty lists reads back with no rows.
    store.readXmlModeNode("blank", blankTxList, blankRxList);
    EXPECT_EQ(blankTx.list().rowCount(), 0);
    EXPECT_EQ(blankRx.list().rowCount(), 0);
}

// Reads outside the rows or columns give an empty text, and writes there are dropped without
// growing the list.
TEST(ModeListAdapter, CellsOutsideTheListReadEmptyAndIgnoreWrites) {
    ListOnPage p(kweave::test::modeRx(), kRxRows);
    ModeListAdapter list(p.list());
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.cellText(0, 1), "Wall \xe5\xa4\xa7");
    EXPECT_EQ(list.cellText(1, 0), "");
    EXPECT_EQ(list.cellText(0, 4), "");
    // A negative row is outside too.
    EXPECT_EQ(list.cellText(-1, 0), "");
    list.setCellText(1, 0, "x");
    list.setCellText(0, 4, "x");
    EXPECT_EQ(p.list().rowCount(), 1);
    EXPECT_EQ(p.list().columnCount(), 4);

    // appendRow makes a new last row with the given first cell and the other cells empty. The
    // write to row 1 then lands, because that row now exists.
    list.appendRow("12");
    list.setCellText(1, 3, "0A0B0C0D0E0F");
    EXPECT_EQ(p.text(1, 0), "12");
    EXPECT_EQ(p.text(1, 1), "");
    EXPECT_EQ(p.text(1, 3), "0A0B0C0D0E0F");
    EXPECT_EQ(p.list().rowHeight(1), 33);
}

}  // namespace
