// The widgets the templates need: the drop-down list, the IPv4 field, the
// report list and the property page.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialog>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "drop_down_combo.h"
#include "ipv4_field.h"
#include "property_page.h"
#include "report_list.h"
#include "resource_ids.h"

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;

// The close-up signal must come after the choice is applied, so a handler reading currentText sees
// the new value. Each close must produce exactly one signal, however the popup closes.
TEST(DropDownCombo, SignalsCloseUpAfterTheChoiceIsApplied) {
    ui::DropDownCombo combo;
    for (const char* text : {"0", "1", "2", "3"}) combo.addString(text);
    combo.setCurrentIndex(1);
    combo.show();
    QStringList textsAtCloseUp;
    // Records the text current at each close-up, so the list's size doubles as the number of
    // signals.
    QObject::connect(&combo, &ui::DropDownCombo::closedUp, [&] { textsAtCloseUp.append(combo.currentText()); });

    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());
    // Starting from index 1, Down highlights "2" and Return accepts it.
    QTest::keyClick(combo.view(), Qt::Key_Down);
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QTRY_COMPARE(textsAtCloseUp.size(), 1);
    EXPECT_EQ(textsAtCloseUp.back(), "2") << "the choice is current when the close-up arrives";

    combo.showPopup();
    QTest::keyClick(combo.view(), Qt::Key_Down);
    // Down highlights "3", but Escape discards it, so "2" stays current while a close-up still
    // arrives.
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    QTRY_COMPARE(textsAtCloseUp.size(), 2);
    EXPECT_EQ(textsAtCloseUp.back(), "2") << "Escape keeps the selection";

    combo.showPopup();
    // Hiding the popup window directly bypasses hidePopup, yet a close-up must still arrive.
    combo.view()->window()->hide();  // closed without hidePopup, like a click outside
    QTRY_COMPARE(textsAtCloseUp.size(), 3);

    // The short wait gives any queued signal time to arrive; the count must stay at three.
    combo.hidePopup();  // already closed: no second close-up
    QTest::qWait(10);
    EXPECT_EQ(textsAtCloseUp.size(), 3);
}

TEST(DropDownCombo, SortedCombosInsertInAlphabeticalOrder) {
    struct Case {
        bool sorted;
        std::vector<const char*> added;
        QStringList expected;
    };
    // Sorted order is not plain character-code order: "cinema" comes before "Day" even though
    // uppercase codes are lower, and "Day" precedes "day". Unsorted combos keep insertion order.
    const std::vector<Case> cases{
        {true, {"night", "Day", "cinema", "day"}, {"cinema", "Day", "day", "night"}},
        {false, {"night", "Day", "cinema"}, {"night", "Day", "cinema"}},
    };
    for (const Case& c : cases) {
        ui::DropDownCombo combo;
        combo.setSorted(c.sorted);
        for (const char* text : c.added) combo.addString(text);
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) texts.append(combo.itemText(i));
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(Ipv4Field, SetsReadsAndClearsTheFourOctets) {
    ui::Ipv4Field field;
    EXPECT_TRUE(field.isBlank());
    EXPECT_EQ(field.address(), (ui::Ipv4Field::Octets{0, 0, 0, 0}));
    field.setAddress({192, 168, 1, 20});
    EXPECT_FALSE(field.isBlank());
    EXPECT_EQ(field.address(), (ui::Ipv4Field::Octets{192, 168, 1, 20}));
    EXPECT_EQ(field.octetEdit(1)->text(), "168");
    field.clear();
    EXPECT_TRUE(field.isBlank());
    EXPECT_EQ(field.address(), (ui::Ipv4Field::Octets{0, 0, 0, 0}));
    field.setAddress({0, 0, 0, 0});
    EXPECT_FALSE(field.isBlank()) << "0.0.0.0 is shown, not blank";

    // Disabling the field must disable each of its four octet edits.
    field.setEnabled(false);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(field.octetEdit(i)->isEnabled());
}

TEST(Ipv4Field, TypingMovesFromOctetToOctetAndAnOctetAbove255ReadsAs255) {
    struct Case {
        const char* typed;
        ui::Ipv4Field::Octets expected;
    };
    // "10020003040" splits as 100, 200, 030 and 40, because a third digit moves on by itself.
    // "300" reads back as 255. In "1x.2" the x is dropped and the dot moves on, and the untouched
    // octets read 0.
    const std::vector<Case> cases{
        {"192.168.1.20", {192, 168, 1, 20}},
        {"10020003040", {100, 200, 30, 40}},  // three digits move on by themselves
        {"300.1.2.3", {255, 1, 2, 3}},
        {"1x.2", {1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        ui::Ipv4Field field;
        field.show();
        field.octetEdit(0)->setFocus();
        // Keys go to whichever edit has focus at that moment, so the typing follows the field's
        // own focus moves.
        for (const char* p = c.typed; *p; ++p) QTest::keyClick(field.focusWidget(), *p);
        EXPECT_EQ(field.address(), c.expected) << c.typed;
    }
}

// Builds four columns. Columns 0 and 3 have width 0, and the test expects them hidden. Columns 1
// and 2 split w into six tenths and the rest. With w = 215, (215 / 10) * 6 = 126 and 215 - 126 =
// 89, so the two always add up to w despite integer division.
std::vector<ui::ReportColumn> txColumns(int w) {
    return {{"TX ID", 0, Qt::AlignHCenter},
            {"Name", (w / 10) * 6, Qt::AlignHCenter},
            {"TX ID", w - (w / 10) * 6, Qt::AlignHCenter},
            {"Mac", 0, Qt::AlignLeft}};
}

TEST(ReportList, HiddenColumnsKeepTextAndRowsAre33PixelsHigh) {
    QTableWidget list;
    list.resize(321, 300);
    const int w = ui::reportClientWidth(list);
    ui::setupReportList(list, txColumns(w));
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_TRUE(list.isColumnHidden(0));
    EXPECT_TRUE(list.isColumnHidden(3));
    EXPECT_EQ(list.columnWidth(1), (w / 10) * 6);
    EXPECT_EQ(list.columnWidth(2), w - (w / 10) * 6);
    EXPECT_EQ(list.horizontalHeaderItem(2)->text(), "TX ID");

    // insertReportRow returns the new row's index. Inserting "3" at 0 then pushes row "7" down to
    // 1, together with its texts.
    EXPECT_EQ(ui::insertReportRow(list, 0, "7"), 0);
    ui::setReportText(list, 0, 1, "Lobby TV");
    ui::setReportText(list, 0, 3, "001A2B3C4D5E");
    EXPECT_EQ(ui::insertReportRow(list, 0, "3"), 0);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(ui::reportText(list, 1, 0), "7");
    EXPECT_EQ(ui::reportText(list, 1, 3), "001A2B3C4D5E");
    // Column 3 of the newer row was never set and reads empty.
    EXPECT_EQ(ui::reportText(list, 0, 3), "");
    EXPECT_EQ(list.rowHeight(0), 33);
    EXPECT_EQ(list.rowHeight(1), 33);
    EXPECT_EQ(list.item(1, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(list.item(1, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(list.item(1, 1)->flags() & Qt::ItemIsEditable);

    // Writing to a row that does not exist leaves the row count unchanged.
    ui::setReportText(list, 5, 1, "no such row");
    EXPECT_EQ(list.rowCount(), 2);

    // Rebuilding the columns empties the list.
    ui::setupReportList(list, txColumns(w));
    EXPECT_EQ(list.rowCount(), 0);
}

TEST(ReportList, HeaderIsFixedAndSelectionTakesWholeRows) {
    QTableWidget list;
    ui::setupReportList(list, txColumns(200));
    // The header takes no clicks and no resizing, rows have no header, selection takes whole rows
    // and cells are not editable.
    EXPECT_FALSE(list.horizontalHeader()->sectionsClickable());
    EXPECT_EQ(list.horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_FALSE(list.verticalHeader()->isVisible());
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(list.showGrid());
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The width measured before show must equal the viewport width after show, so columns sized from
// it fill the list exactly.
TEST(ReportList, ClientWidthIsTheViewportWidth) {
    QTableWidget list;
    list.resize(300, 200);
    ui::setupReportList(list, txColumns(ui::reportClientWidth(list)));
    const int before = ui::reportClientWidth(list);
    list.show();
    EXPECT_EQ(before, list.viewport()->width());
}

// Counts onSetActive calls, to see when the sheet activates the page.
class CountingPage : public ui::PropertyPage {
public:
    explicit CountingPage(int id) : ui::PropertyPage(id) {}
    int activations = 0;

protected:
    void onSetActive() override { ++activations; }
};

// A page activates when the sheet first shows it and each time its tab becomes current again. Tab
// texts are the captions of the pages' dialog templates.
TEST(PropertyPage, ActivatesOnFirstShowAndEachTimeItsTabBecomesCurrent) {
    QDialog sheet;
    auto* tabs = new QTabWidget(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(tabs);
    auto* scan = new CountingPage(res::IDD_SCAN_PAGE);
    auto* mode = new CountingPage(res::IDD_MODE_PAGE);
    ui::addPage(*tabs, *scan);
    ui::addPage(*tabs, *mode);
    EXPECT_EQ(tabs->tabText(0), "Device Scan Page");
    EXPECT_EQ(tabs->tabText(1), "Pre edit mode");
    EXPECT_EQ(scan->activations, 0);

    QSignalSpy modeActivated(mode, &ui::PropertyPage::activated);
    sheet.show();
    // On show, only the current tab's page activates.
    EXPECT_EQ(scan->activations, 1);
    EXPECT_EQ(mode->activations, 0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(mode->activations, 1);
    EXPECT_EQ(modeActivated.count(), 1);
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(scan->activations, 2);
    EXPECT_EQ(mode->activations, 2);
    // The sheet must be at least as wide as the page's minimum width.
    EXPECT_GE(sheet.width(), scan->minimumWidth());
}

}  // namespace
