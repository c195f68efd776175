// In-place editing of the device lists with real widgets: clicks on the
// list's viewport, keys in the opened drop-down, the Change Name dialog
// answered through the modal seam.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "device_list_fixture.h"
#include "dialog_builder.h"
#include "drop_down_combo.h"
#include "modal.h"
#include "resource_ids.h"

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;
using kweave::devicelist::kDeviceIdColumn;
using kweave::devicelist::kGroupIdColumn;
using kweave::devicelist::kMacColumn;
using kweave::devicelist::kNameColumn;
using kweave::test::ListOnPage;
using kweave::test::ListSetup;
using kweave::test::Row;

// Rows with the given group IDs; device IDs 10, 11, ...
std::vector<Row> rowsWithGroups(const std::vector<QString>& groups) {
    std::vector<Row> rows;
    for (size_t i = 0; i < groups.size(); ++i) {
        // Example: groups {"1", "2"} give {"10", "dev0", "1", "001122334400"} and {"11", "dev1",
        // "2", "001122334401"}. The MAC stays 12 characters only while i is below 10.
        rows.push_back({QString::number(10 + i), QStringLiteral("dev%1").arg(i), groups[i],
                        QStringLiteral("00112233440%1").arg(i)});
    }
    return rows;
}

// Collects the item texts so that the offers can be compared as a whole.
QStringList items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
}

// True when the drop-down's popup window is shown, which is separate from the combo field itself
// being visible.
bool popupOpen(const QComboBox& combo) { return combo.view()->window()->isVisible(); }

// Clicks a cell; hidden columns cannot be hit with the mouse, so they get
// the click event directly.
void clickCell(ListOnPage& p, int row, int column) {
    if (p.list().isColumnHidden(column)) p.edit().onClick(row, column);
    else QTest::mouseClick(p.list().viewport(), Qt::LeftButton, {}, p.cellCentre(row, column));
}

// Closes the open drop-down with Escape and waits for the close-up.
void escape(ui::DropDownCombo& combo) {
    // The key goes to the popup's view, because the open popup holds the keyboard.
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    // Closing happens through events, so QTRY keeps processing them until the combo is hidden.
    QTRY_VERIFY(!combo.isVisible());
}

// Picks an item in the open drop-down and waits for the close-up.
void choose(ui::DropDownCombo& combo, const QString& text) {
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    QAbstractItemView* view = combo.view();
    // Making the item current and pressing Return picks it the way keyboard selection would,
    // without relying on mouse geometry in the popup.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!combo.isVisible());
}

struct OfferCase {
    ListSetup setup;
    std::vector<QString> groups;  // also used as device IDs when column is 0
    int row;
    int column;
    int offered;             // items in the drop-down
    QStringList notOffered;  // values that must be missing
    QString preselected;     // the item the opened list highlights
};

TEST(EditableDeviceList, DropDownOffersValuesAndEscapeKeepsTheCellsValue) {
    using kweave::test::modeRx;
    using kweave::test::modeTx;
    using kweave::test::scanRx;
    using kweave::test::scanTx;
    // Tx lists offer 0 to 99 minus the values other rows hold. Groups {1, 2, 3} at row 1 lose 1
    // and 3, giving 98, with 2 highlighted. In {7, 7} the other row holds 7, so 99 are offered and
    // nothing matches, and the highlight falls to "0". Rx lists always offer all 100. A value
    // outside 0..99 or an empty cell also leaves "0" highlighted.
    const std::vector<OfferCase> cases{
        {scanTx(), {"1", "2", "3"}, 1, kGroupIdColumn, 98, {"1", "3"}, "2"},
        {modeTx(), {"1", "2", "3"}, 2, kGroupIdColumn, 98, {"1", "2"}, "3"},
        {scanTx(), {"7", "7"}, 0, kGroupIdColumn, 99, {"7"}, "0"},   // held by another row
        {modeTx(), {"4", "5"}, 0, kDeviceIdColumn, 99, {"5"}, "4"},  // hidden ID column
        {scanRx(), {"1", "1", "3"}, 0, kGroupIdColumn, 100, {}, "1"},
        {modeRx(), {"1", "1", "3"}, 2, kDeviceIdColumn, 100, {}, "3"},
        {scanRx(), {"150"}, 0, kGroupIdColumn, 100, {}, "0"},  // above 99
        {modeRx(), {""}, 0, kGroupIdColumn, 100, {}, "0"},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setup.what << " row " << c.row << " column " << c.column);
        std::vector<Row> rows = rowsWithGroups(c.groups);
        // For the device ID column the case's values become the device IDs, so the original value
        // and the exclusions come from the column being edited.
        if (c.column == kDeviceIdColumn)
            for (size_t i = 0; i < rows.size(); ++i) rows[i].deviceId = c.groups[i];
        ListOnPage p(c.setup, rows);
        // The combo is created lazily by the first click and looked up on the page by its control
        // id.
        EXPECT_EQ(ui::control<QComboBox>(&p.page(), c.setup.params.comboId), nullptr)
            << "no combo before the first click";

        clickCell(p, c.row, c.column);
        auto* combo = ui::control<ui::DropDownCombo>(&p.page(), c.setup.params.comboId);
        ASSERT_NE(combo, nullptr);
        // The combo found by id must be the one the editing object holds, parented to the list's
        // viewport.
        EXPECT_EQ(combo, p.edit().combo());
        EXPECT_EQ(combo->parentWidget(), p.list().viewport());
        const QStringList offered = items(*combo);
        EXPECT_EQ(offered.size(), c.offered);
        for (const QString& value : c.notOffered) EXPECT_FALSE(offered.contains(value)) << value.toStdString();
        // The first item is "0" unless 0 is held by another row, in which case it is "1".
        EXPECT_EQ(offered.first(), c.notOffered.contains("0") ? "1" : "0");
        EXPECT_EQ(offered.last(), "99");
        const QString original = c.groups[static_cast<size_t>(c.row)];
        EXPECT_EQ(combo->itemText(combo->currentIndex()), c.preselected);
        // The highlighted item and the edit text differ when the value is not offered: for "150"
        // the highlight is "0" while the field shows "150".
        EXPECT_EQ(combo->currentText(), original) << "the field shows the value even when it is not offered";
        EXPECT_TRUE(combo->isVisible());
        EXPECT_TRUE(popupOpen(*combo));
        // The cell is cleared while the drop-down covers it, so the original must come back from
        // the editor.
        EXPECT_EQ(p.text(c.row, c.column), "") << "the cell is empty while the drop-down is open";

        escape(*combo);
        // Escape restores the value the cell held before the click.
        EXPECT_EQ(p.text(c.row, c.column), original);
    }
}

TEST(EditableDeviceList, ComboSitsOverTheClickedCell) {
    ListOnPage p(kweave::test::scanRx(), rowsWithGroups({"1", "2", "3"}));
    clickCell(p, 2, kGroupIdColumn);
    ui::DropDownCombo* combo = p.edit().combo();
    ASSERT_NE(combo, nullptr);
    const QRect cell = p.list().visualRect(p.list().model()->index(2, kGroupIdColumn));
    EXPECT_EQ(combo->x(), cell.left());
    EXPECT_EQ(combo->width(), p.list().columnWidth(kGroupIdColumn));
    // Allows 1 px between the centres, since the combo's height need not match the row's.
    EXPECT_LE(std::abs(combo->geometry().center().y() - cell.center().y()), 1);
    EXPECT_EQ(combo->font(), p.page().font());
    // The list opens below the field, not over it.
    const int fieldBottom = combo->mapToGlobal(QPoint(0, combo->height())).y();
    // The popup's top must be at or below the field's bottom in global coordinates, with 1 px
    // slack.
    EXPECT_GE(combo->view()->window()->geometry().top(), fieldBottom - 1);
    escape(*combo);
}

TEST(EditableDeviceList, ChoiceIsWrittenIntoTheCellOnly) {
    ListOnPage p(kweave::test::scanRx(), rowsWithGroups({"1", "2", "3", "150"}));
    // Row 1 of an Rx list: choosing 3 while row 2 already holds 3 is allowed.
    clickCell(p, 1, kGroupIdColumn);
    ui::DropDownCombo* combo = p.edit().combo();
    ASSERT_NE(combo, nullptr);
    choose(*combo, "3");
    EXPECT_FALSE(combo->isVisible());
    // Receivers may follow the same transmitter.
    EXPECT_EQ(p.text(1, kGroupIdColumn), "3");
    EXPECT_EQ(p.text(2, kGroupIdColumn), "3");
    EXPECT_EQ(p.text(0, kGroupIdColumn), "1");
    EXPECT_EQ(p.text(1, kDeviceIdColumn), "11");
    EXPECT_EQ(p.text(1, kNameColumn), "dev1");
    EXPECT_EQ(p.text(1, kMacColumn), "001122334401");

    clickCell(p, 0, kDeviceIdColumn);
    // A click on another cell, even in another column, reuses the same combo and refills its
    // items.
    EXPECT_EQ(p.edit().combo(), combo) << "one combo for the life of the list";
    // An Rx device ID cell offers all 100 values, because Rx lists exclude nothing.
    EXPECT_EQ(combo->count(), 100);
    choose(*combo, "42");
    EXPECT_EQ(p.text(0, kDeviceIdColumn), "42");
    EXPECT_EQ(p.text(0, kGroupIdColumn), "1");

    // A value the drop-down does not offer survives Escape: a receiver
    // following group 300 is not re-routed to group 0.
    clickCell(p, 3, kGroupIdColumn);
    escape(*combo);
    // Escape on a cell whose value is not offered puts the old text back rather than the
    // highlighted "0".
    EXPECT_EQ(p.text(3, kGroupIdColumn), "150");
}

// Tx exclusions are taken from the rows at each click, so an edit changes what the next click
// offers.
TEST(EditableDeviceList, TxOffersAreRecomputedAtEveryClick) {
    ListOnPage p(kweave::test::scanTx(), rowsWithGroups({"1", "2", "3"}));
    clickCell(p, 0, kGroupIdColumn);
    ui::DropDownCombo* combo = p.edit().combo();
    ASSERT_NE(combo, nullptr);
    choose(*combo, "4");

    clickCell(p, 1, kGroupIdColumn);
    const QStringList offered = items(*combo);
    // Row 0 now holds 4 and row 2 holds 3, so both are excluded; 1 is no longer held by anyone.
    EXPECT_FALSE(offered.contains("4"));
    EXPECT_FALSE(offered.contains("3"));
    EXPECT_TRUE(offered.contains("1")) << "freed by the first edit";
    EXPECT_EQ(combo->currentText(), "2");
    escape(*combo);
    EXPECT_EQ(p.text(1, kGroupIdColumn), "2");
    // The hidden columns still hold their texts.
    EXPECT_EQ(p.text(0, kDeviceIdColumn), "10");
    EXPECT_EQ(p.text(0, kMacColumn), "001122334400");
}

// Clicking below the rows ends an edit. These checks show that it writes only into a cell that is
// still being edited.
TEST(EditableDeviceList, ClickBelowTheRowsNeverWritesAnEditThatIsOver) {
    ListOnPage p(kweave::test::modeRx(), rowsWithGroups({"1", "2"}));
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, {}, p.belowRows());
    // A click before any edit must not create the combo.
    EXPECT_EQ(p.edit().combo(), nullptr) << "nothing to commit before the first edit";
    EXPECT_EQ(p.text(1, kGroupIdColumn), "2");

    clickCell(p, 1, kGroupIdColumn);
    ui::DropDownCombo* combo = p.edit().combo();
    ASSERT_NE(combo, nullptr);
    choose(*combo, "9");
    EXPECT_EQ(p.text(1, kGroupIdColumn), "9");

    // After a rebuild the remembered cell belongs to another device, which
    // keeps its own value.
    p.rebuild(rowsWithGroups({"5", "6", "7"}));
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, {}, p.belowRows());
    EXPECT_EQ(p.text(1, kGroupIdColumn), "6");
    EXPECT_EQ(p.text(0, kGroupIdColumn), "5");
    EXPECT_EQ(p.text(2, kGroupIdColumn), "7");
    EXPECT_FALSE(combo->isVisible());

    // A remembered cell that no longer exists is left alone.
    p.rebuild(rowsWithGroups({"5"}));
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, {}, p.belowRows());
    EXPECT_EQ(p.list().rowCount(), 1);
    EXPECT_EQ(p.text(0, kGroupIdColumn), "5");
}

// Single clicks on name and MAC cells create no combo, neither in the editor nor on the page by
// control id.
TEST(EditableDeviceList, NameAndMacClicksOpenNothing) {
    ListOnPage p(kweave::test::scanRx(), rowsWithGroups({"1"}));
    clickCell(p, 0, kNameColumn);
    p.edit().onClick(0, kMacColumn);
    EXPECT_EQ(p.edit().combo(), nullptr);
    EXPECT_EQ(p.page().findChild<QComboBox*>(ui::controlName(res::IDC_SCAN_RX_CELL_COMBO)), nullptr);
    EXPECT_EQ(p.text(0, kNameColumn), "dev0");
    EXPECT_EQ(p.text(0, kMacColumn), "001122334400");
}

enum class TypingEnd { Enter, Escape, ClickElsewhere };

struct TypingCase {
    const char* what;
    ListSetup setup;
    int column;
    QString keys;  // typed with the drop-down open
    TypingEnd end;
    // Row 1 is set up to hold "2" in both the group and the device ID column, so one expected
    // value serves either column.
    QString expected;  // row 1's cell afterwards; it held "2"
    int refused;       // keys refused with a beep
};

// Numbers typed into the field are checked key by key. A key that would leave the number's range
// or is not a digit is refused with keyRefused, so "70000" stops at "7000" (over 65535) and "300"
// stops at "30" for a one-byte ID. Leading zeros vanish. Enter writes. Escape or a click elsewhere
// keeps "2". A Tx group held by another row refuses the Enter itself, counting one refusal.
TEST(EditableDeviceList, TypedNumbersAreWrittenOnlyByEnterAndWithinTheirLimits) {
    using kweave::test::scanRx;
    using kweave::test::scanTx;
    const std::vector<TypingCase> cases{
        {"group above the drop-down", scanRx(), kGroupIdColumn, "300", TypingEnd::Enter, "300", 0},
        {"group ID is 16 bits", scanRx(), kGroupIdColumn, "70000", TypingEnd::Enter, "7000", 1},
        {"device ID is one byte", scanRx(), kDeviceIdColumn, "300", TypingEnd::Enter, "30", 1},
        {"letters are no number", scanRx(), kGroupIdColumn, "4a-5", TypingEnd::Enter, "45", 2},
        {"leading zeros", scanRx(), kGroupIdColumn, "007", TypingEnd::Enter, "7", 0},
        {"Escape keeps the old value", scanRx(), kGroupIdColumn, "300", TypingEnd::Escape, "2", 0},
        {"a click elsewhere keeps it", scanRx(), kGroupIdColumn, "300", TypingEnd::ClickElsewhere, "2", 0},
        {"a Tx group another Tx holds", scanTx(), kGroupIdColumn, "3", TypingEnd::Enter, "2", 1},
        {"a free Tx group", scanTx(), kGroupIdColumn, "300", TypingEnd::Enter, "300", 0},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> rows = rowsWithGroups({"1", "2", "3"});
        // Row 1's device ID becomes "2" to match its group, so the "kept old value" cases expect
        // "2" in either column.
        rows[1].deviceId = "2";
        ListOnPage p(c.setup, rows);
        p.page().show();
        // The page must be the active window for QTest key clicks to reach the focused widgets.
        p.page().activateWindow();
        int refused = 0;
        // Counts every refused key, including a refused Enter.
        QObject::connect(&p.edit(), &kweave::devicelist::EditableDeviceList::keyRefused, [&] { ++refused; });
        clickCell(p, 1, c.column);
        ui::DropDownCombo* combo = p.edit().combo();
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(popupOpen(*combo));

        // The first digit closes the list and starts the field.
        QTest::keyClicks(combo->view(), c.keys.left(1));
        QTRY_VERIFY(!popupOpen(*combo));
        // Keys go where the window system delivers them: to the combo.
        QWidget* field = combo;
        QTest::keyClicks(field, c.keys.mid(1));
        QApplication::processEvents();
        EXPECT_TRUE(combo->isVisible()) << "still typing";
        // The cell stays empty until the number is committed.
        EXPECT_EQ(p.text(1, c.column), "") << "nothing is written while typing";

        if (c.end == TypingEnd::Enter) QTest::keyClick(field, Qt::Key_Return);
        else if (c.end == TypingEnd::Escape) QTest::keyClick(field, Qt::Key_Escape);
        else QTest::mouseClick(p.list().viewport(), Qt::LeftButton, {}, p.belowRows());
        QApplication::processEvents();
        if (c.expected == "2" && c.end == TypingEnd::Enter) {
            // Refused: the field stays open for another number.
            EXPECT_TRUE(combo->isVisible());
            QTest::keyClick(field, Qt::Key_Escape);
        }
        EXPECT_FALSE(combo->isVisible());
        EXPECT_EQ(p.text(1, c.column), c.expected);
        // Row 0 is never touched: group "1", device ID "10".
        EXPECT_EQ(p.text(0, c.column), c.column == kGroupIdColumn ? "1" : "10");
        EXPECT_EQ(refused, c.refused);
    }
}

struct NameCase {
    const char* what;
    ui::ModalResponder answer;
    QString expected;
};

TEST(EditableDeviceList, NameDoubleClickOpensChangeNameAndWritesOnlyAnAcceptedName) {
    // Makes a modal responder that types into the name edit and presses the given button; the
    // check inside it runs while the dialog is open.
    const auto typeAndPress = [](const QString& typed, int button) {
        return [typed, button](QDialog& dialog) {
            auto* edit = ui::control<QLineEdit>(&dialog, res::IDC_CHANGE_NAME_EDIT);
            auto* press = ui::control<QPushButton>(&dialog, button);
            if (edit == nullptr || press == nullptr) return ui::IDCANCEL;
            // The dialog opens with the cell's name.
            EXPECT_EQ(edit->text(), "dev1");
            edit->setText(typed);
            QTest::mouseClick(press, Qt::LeftButton);
            // The returned value does not decide the outcome. Both cases return IDCANCEL, yet OK
            // still writes the name, so the pressed button does.
            return ui::IDCANCEL;
        };
    };
    const std::vector<NameCase> cases{
        {"OK", typeAndPress(QStringLiteral("Lobby Ä"), ui::IDOK), QStringLiteral("Lobby Ä")},
        {"Cancel", typeAndPress(QStringLiteral("Lobby"), ui::IDCANCEL), QStringLiteral("dev1")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ListOnPage p(kweave::test::scanTx(), rowsWithGroups({"1", "2"}));
        ui::ModalScript script;
        script.then(c.answer);
        // A double click on row 1's name cell opens Change Name, which the script answers.
        QTest::mouseDClick(p.list().viewport(), Qt::LeftButton, {}, p.cellCentre(1, kNameColumn));
        // All queued answers were used, and no dialog appeared without one.
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ(script.unanswered(), 0);
        EXPECT_EQ(p.text(1, kNameColumn), c.expected);
        EXPECT_EQ(p.text(0, kNameColumn), "dev0");
        EXPECT_EQ(p.text(1, kMacColumn), "001122334401");
        // The editor remembers the cell the name dialog was opened for.
        EXPECT_EQ(p.edit().nameRow(), 1);
        EXPECT_EQ(p.edit().nameCol(), kNameColumn);
    }
}

TEST(EditableDeviceList, DoubleClickOffTheNameColumnOpensNoDialog) {
    ListOnPage p(kweave::test::modeRx(), rowsWithGroups({"1"}));
    ui::ModalScript script;
    QTest::mouseDClick(p.list().viewport(), Qt::LeftButton, {}, p.belowRows());
    p.edit().onDoubleClick(0, kGroupIdColumn);
    p.edit().onDoubleClick(0, kMacColumn);
    // Row 5 does not exist, so a name double click there opens nothing either.
    p.edit().onDoubleClick(5, kNameColumn);
    // No dialog opened at all: nothing went unanswered and no title was recorded.
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_TRUE(script.titles().isEmpty());
    EXPECT_EQ(p.text(0, kNameColumn), "dev0");
}

// The list on a shown page with the keyboard focus on cell (row, column).
void focusCell(ListOnPage& p, int row, int column) {
    p.page().show();
    p.page().activateWindow();
    p.list().setCurrentCell(row, column);
    p.list().setFocus();
    // Focus moves through events, so the check retries until the list holds it.
    QTRY_VERIFY(p.list().hasFocus());
}

struct EditKeyCase {
    ListSetup setup;
    int column;
    Qt::Key key;
};

// F2, Return, keypad Enter and Space on a focused ID cell open its drop-down, just as a click
// does.
TEST(EditableDeviceList, EditKeysOpenTheDropDownOfTheCurrentIdCell) {
    using kweave::test::modeRx;
    using kweave::test::scanRx;
    using kweave::test::scanTx;
    const std::vector<EditKeyCase> cases{
        {scanTx(), kGroupIdColumn, Qt::Key_F2},
        {scanRx(), kGroupIdColumn, Qt::Key_Return},
        {modeRx(), kDeviceIdColumn, Qt::Key_Enter},
        {scanRx(), kDeviceIdColumn, Qt::Key_Space},
    };
    for (const EditKeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setup.what << " column " << c.column << " key " << c.key);
        ListOnPage p(c.setup, rowsWithGroups({"1", "2", "3"}));
        focusCell(p, 1, c.column);
        QTest::keyClick(&p.list(), c.key);
        ui::DropDownCombo* combo = p.edit().combo();
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(popupOpen(*combo));
        // Row 1 holds group "2" and device ID "11".
        EXPECT_EQ(combo->currentText(), c.column == kGroupIdColumn ? "2" : "11");
        choose(*combo, "42");
        EXPECT_EQ(p.text(1, c.column), "42");
        EXPECT_EQ(p.text(0, c.column), c.column == kGroupIdColumn ? "1" : "10");
        // Offscreen, the closed popup leaves no window active: ask the page.
        EXPECT_EQ(p.page().focusWidget(), &p.list()) << "the focus is back on the list for the next key";
    }
}

// The same edit keys on a name cell open Change Name instead. Keypad Enter is not among them.
TEST(EditableDeviceList, EditKeysOnANameCellOpenChangeName) {
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        ListOnPage p(kweave::test::modeTx(), rowsWithGroups({"1", "2"}));
        focusCell(p, 1, kNameColumn);
        ui::ModalScript script;
        script.then([](QDialog& dialog) {
            auto* edit = ui::control<QLineEdit>(&dialog, res::IDC_CHANGE_NAME_EDIT);
            if (edit == nullptr) return ui::IDCANCEL;
            EXPECT_EQ(edit->text(), "dev1");
            edit->setText(QStringLiteral("Stage"));
            QTest::mouseClick(ui::control<QPushButton>(&dialog, ui::IDOK), Qt::LeftButton);
            return ui::IDCANCEL;
        });
        QTest::keyClick(&p.list(), key);
        // Exactly one dialog was shown for the key.
        EXPECT_EQ(script.titles().size(), 1);
        EXPECT_EQ(p.text(1, kNameColumn), "Stage");
        EXPECT_EQ(p.text(0, kNameColumn), "dev0");
    }
}

struct DigitCase {
    const char* what;
    ListSetup setup;
    int column;
    QString keys;      // typed on the list, then Enter
    QString expected;  // row 1's cell afterwards; it held "2"
};

// A digit typed on a focused ID cell opens the field with that digit and no popup. Further digits
// and Enter then write the number. A name cell ignores digits.
TEST(EditableDeviceList, ADigitTypedOnAnIdCellStartsANumberThere) {
    using kweave::test::scanRx;
    using kweave::test::scanTx;
    const std::vector<DigitCase> cases{
        {"Rx group", scanRx(), kGroupIdColumn, "305", "305"},
        {"Rx device ID", scanRx(), kDeviceIdColumn, "42", "42"},
        {"Tx group", scanTx(), kGroupIdColumn, "7", "7"},
        {"a name cell takes no number", scanRx(), kNameColumn, "5", "dev1"},
    };
    for (const DigitCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> rows = rowsWithGroups({"1", "2", "3"});
        // Row 1's device ID is "2" so the ID column starts from the same value as the group
        // column.
        rows[1].deviceId = "2";
        ListOnPage p(c.setup, rows);
        focusCell(p, 1, c.column);
        ui::ModalScript script;
        QTest::keyClicks(&p.list(), c.keys.left(1));
        ui::DropDownCombo* combo = p.edit().combo();
        // On a name cell the digit creates no combo, changes no text and opens no dialog.
        if (c.column == kNameColumn) {
            EXPECT_EQ(combo, nullptr);
            EXPECT_EQ(p.text(1, c.column), c.expected);
            EXPECT_TRUE(script.titles().isEmpty());
            continue;
        }
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(popupOpen(*combo)) << "typing, not choosing";
        // The typed field is whatever took the focus after the first digit; the remaining keys are
        // sent there.
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, c.keys.mid(1));
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(combo->isVisible());
        EXPECT_EQ(p.text(1, c.column), c.expected);
        EXPECT_EQ(p.text(0, c.column), c.column == kGroupIdColumn ? "1" : "10");
    }
}

// Tab moves the focus out of the list rather than from cell to cell, and it changes no cell.
TEST(EditableDeviceList, TabLeavesEveryList) {
    using kweave::test::modeRx;
    using kweave::test::modeTx;
    using kweave::test::scanRx;
    using kweave::test::scanTx;
    for (const ListSetup& setup : {scanTx(), scanRx(), modeTx(), modeRx()}) {
        SCOPED_TRACE(setup.what);
        ListOnPage p(setup, rowsWithGroups({"1", "2"}));
        focusCell(p, 0, kGroupIdColumn);
        QTest::keyClick(&p.list(), Qt::Key_Tab);
        EXPECT_FALSE(p.list().hasFocus());
        EXPECT_EQ(p.text(0, kGroupIdColumn), "1");
    }
}

// The largest difference of one colour channel between two same-sized
// images, 0 to 255.
int largestDifference(const QImage& a, const QImage& b) {
    // Images of different sizes count as entirely different, 255, so any comparison against a
    // threshold fails.
    if (a.size() != b.size()) return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // Only red, green and blue are compared; alpha is not.
            largest = std::max(
                {largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

TEST(EditableDeviceList, TheCurrentCellIsFramedWhileTheListHasTheFocus) {
    using kweave::test::modeRx;
    using kweave::test::scanTx;
    for (const ListSetup& setup : {scanTx(), modeRx()}) {
        SCOPED_TRACE(setup.what);
        ListOnPage p(setup, rowsWithGroups({"1", "2"}));
        // A second focusable widget on the page lets the focus move off the list and back.
        QPushButton other(QStringLiteral("elsewhere"), &p.page());
        other.show();
        p.page().activateWindow();
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        const QRect name = p.list().visualRect(p.list().model()->index(1, kNameColumn));
        const QRect group = p.list().visualRect(p.list().model()->index(1, kGroupIdColumn));
        const auto look = [&](const QRect& rect) { return p.list().viewport()->grab(rect).toImage(); };
        // The installer clicks a name: the row is selected, the name is the
        // current cell.
        QTest::mouseClick(p.list().viewport(), Qt::LeftButton, {}, name.center());
        QTRY_VERIFY(p.list().hasFocus());
        // Both cells are captured while the list has the focus, then compared with their looks
        // after the focus leaves.
        const QImage focusedName = look(name);
        const QImage focusedGroup = look(group);
        other.setFocus();
        QTRY_VERIFY(!p.list().hasFocus());
        // A mark to be seen, not a shade: some pixel changes by half the scale.
        EXPECT_GE(largestDifference(focusedName, look(name)), 128) << "the current cell is framed";
        // The group cell must be identical pixel for pixel, so the row's selection looks the same
        // with or without the focus.
        EXPECT_EQ(focusedGroup, look(group)) << "the rest of the row does not";
    }
}

TEST(EditableDeviceList, TabIntoARebuiltListLandsOnAVisibleCellOfTheFirstRow) {
    using kweave::test::scanRx;
    using kweave::test::scanTx;
    for (const ListSetup& setup : {scanTx(), scanRx()}) {
        SCOPED_TRACE(setup.what);
        ListOnPage p(setup, rowsWithGroups({"1", "2"}));
        QPushButton other(QStringLiteral("elsewhere"), &p.page());
        other.show();
        focusCell(p, 1, kGroupIdColumn);
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        // The rows are rebuilt (a scan, a page activation): no current cell.
        p.rebuild(rowsWithGroups({"5", "6"}));
        // The rebuild leaves the list with no current cell.
        ASSERT_FALSE(p.list().currentIndex().isValid());

        // TabFocusReason imitates arriving by Tab, which is when the list picks a current cell
        // itself.
        p.list().setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p.list().hasFocus());
        const QModelIndex current = p.list().currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(current.row(), 0);
        // In a Tx list column 0 is hidden, so the cell chosen must be in a visible column of row
        // 0.
        EXPECT_FALSE(p.list().isColumnHidden(current.column()));
        // The whole first row is selected as well.
        EXPECT_TRUE(p.list().selectionModel()->isRowSelected(0, {}));
    }
}

}  // namespace
