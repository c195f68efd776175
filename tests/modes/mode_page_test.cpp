// The Pre edit mode page: lists from the device database, saving, replacing,
// deleting and selecting modes in a real mode file.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_row.h"
#include "device_text.h"
#include "dialog_builder.h"
#include "mode_page_fixture.h"
#include "mode_rows.h"
#include "report_list.h"
#include "resource_ids.h"
#include "mode_file_xml.h"

namespace kweave::test {
namespace {

using namespace kweave::res;
using fleet::ModeFileXml;
using fleet::ModeRows;

// The text form the lists show for a MAC, built from the simulated device's raw bytes so it
// matches what the page renders.
QString macOf(const sim::SimDevice& device) { return devicelist::macText(device.mac.data()); }

// Rebuilds ModeRows from what a list shows: column 0 starts each row and columns 1 to 3 fill it
// in. The result then compares directly with rows read back from the file.
ModeRows rowsOf(const QTableWidget& list) {
    ModeRows rows;
    for (const QStringList& cells : listRows(list)) {
        rows.appendRow(cells.value(0).toStdString());
        for (int column = 1; column < 4; ++column)
            rows.setCellText(rows.rowCount() - 1, column, cells.value(column).toStdString());
    }
    return rows;
}

// A new store is built on each call, so the names come from the bytes on disk and not from
// anything the page holds.
std::vector<std::string> fileModeNames(const std::string& path) {
    std::vector<std::string> names;
    ModeFileXml(path).readXmlModeList(names);
    return names;
}

void readMode(const std::string& path, const std::string& name, ModeRows& tx, ModeRows& rx) {
    ModeFileXml(path).readXmlModeNode(name, tx, rx);
}

TEST_F(ModePageTest, BeforeAnyScanTheProposedNameSavesTwoEmptyLists) {
    EXPECT_EQ(txList().rowCount(), 0);
    EXPECT_EQ(rxList().rowCount(), 0);
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_FALSE(deleteButton().isEnabled());
    EXPECT_TRUE(comboItems().isEmpty());

    // The operator accepts the proposed name as it is.
    ui::ModalScript script;
    QString proposed;
    // The responder reads the proposed text before pressing OK, so the save goes through with
    // exactly the name the dialog offered.
    script.then([&](QDialog& dialog) {
        proposed = ui::control<QLineEdit>(&dialog, IDC_SAVE_MODE_NAME)->text();
        ui::control<QPushButton>(&dialog, IDOK)->click();
        return ui::IDCANCEL;
    });
    saveButton().click();
    EXPECT_EQ(proposed, "NEW_MODE");
    EXPECT_EQ(script.unanswered(), 0);

    EXPECT_EQ(fileModeNames(modeFile()), std::vector<std::string>{"NEW_MODE"});
    const std::string bytes = readFile(modeFile());
    EXPECT_NE(bytes.find("<MODE NAME=\"NEW_MODE\">"), std::string::npos) << bytes;
    // Before a scan both lists are empty, so no NODE element is written, yet the TX and RX
    // elements are still there.
    EXPECT_EQ(bytes.find("<NODE"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<TX"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<RX"), std::string::npos) << bytes;
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_TRUE(deleteButton().isEnabled());
    EXPECT_EQ(comboSelection(), "NEW_MODE");

    // A mode called NEW_MODE is selected in the combo on the next
    // activation, while the page is back in its new-mode state.
    reactivate();
    EXPECT_EQ(comboSelection(), "NEW_MODE");
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    // Delete is disabled again because the page is back in its new-mode state, even though a
    // stored mode shares the proposed name.
    EXPECT_FALSE(deleteButton().isEnabled());
}

TEST_F(ModePageTest, ActivationShowsTheDatabaseAndKeepsAnUnsavedComposition) {
    // The scan alone does not change the page; the lists pick up the database on the next
    // activation.
    scanDevices();
    reactivate();
    const std::vector<QStringList> tx = listRows(txList());
    const std::vector<QStringList> rx = listRows(rxList());
    ASSERT_EQ(tx.size(), 2u);
    ASSERT_EQ(rx.size(), 2u);
    // The transmitter rows follow simulator devices 0 and 1 in order, with their MACs in the
    // display form.
    EXPECT_EQ(columnTexts(txList(), Mac), QStringList({macOf(sim().device(0)), macOf(sim().device(1))}));
    EXPECT_EQ(columnTexts(rxList(), Name), QStringList({"Rx One", "Rx Two"}));
    EXPECT_EQ(columnTexts(rxList(), Group), QStringList({"1", "2"}));
    EXPECT_EQ(columnTexts(rxList(), DeviceId), QStringList({"4", "5"}));
    EXPECT_FALSE(page().hasUnsavedEdits());

    // A composition not saved yet is still there after a visit elsewhere.
    ui::setReportText(txList(), 0, Name, QStringLiteral("edited"));
    ui::setReportText(rxList(), 1, Group, QStringLiteral("7"));
    const std::vector<QStringList> editedTx = listRows(txList());
    const std::vector<QStringList> editedRx = listRows(rxList());
    // An edit made through setReportText counts as unsaved, and that is what makes the next
    // activations keep the lists.
    EXPECT_TRUE(page().hasUnsavedEdits());
    reactivate();
    // A second activation shows that the composition survives more than one visit, not just the
    // first.
    reactivate();
    EXPECT_EQ(listRows(txList()), editedTx);
    EXPECT_EQ(listRows(rxList()), editedRx);
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_FALSE(deleteButton().isEnabled());

    // Once saved, the next activation shows the devices again.
    saveAs(QStringLiteral("Lobby"));
    EXPECT_FALSE(page().hasUnsavedEdits());
    reactivate();
    // Once the composition is saved it gives way, and the rows are again the database rows
    // captured before the edits.
    EXPECT_EQ(listRows(txList()), tx);
    EXPECT_EQ(listRows(rxList()), rx);
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    // Nothing on this page talks to a device.
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(ModePageTest, CellCombosKeepTransmitterGroupsUniqueOnly) {
    scanDevices();
    reactivate();
    struct Case {
        const char* what;
        QTableWidget* list;
        int comboId;
        QString otherRowsValue;  // group of the other row
        bool offered;
    };
    // Transmitter rows may not share a group, so Tx row 0 is not offered group 2, which row 1
    // holds. Receivers may share a group, so the Rx combo does offer it.
    const Case cases[] = {
        {"Tx", &txList(), IDC_MODE_TX_CELL_COMBO, "2", false},
        {"Rx", &rxList(), IDC_MODE_RX_CELL_COMBO, "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clickCell(*c.list, 0, Group);
        auto* combo = ui::control<ui::DropDownCombo>(&page(), c.comboId);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->findText(c.otherRowsValue) >= 0, c.offered);
        // No row holds group 9, so both combos offer it, and the choice is written back into the
        // clicked cell.
        chooseInDropDown(*combo, QStringLiteral("9"));
        EXPECT_EQ(ui::reportText(*c.list, 0, Group), "9");
    }
}

class SavedModesTest : public ModePageTest {
protected:
    // Three modes are stored directly through a store, and the page is then reactivated, so the
    // combo lists them in file order before any test runs.
    void SetUp() override {
        ModePageTest::SetUp();
        const ModeFileXml store(modeFile());
        store.addXmlModeNode("Evening", eveningTx, eveningRx);
        store.addXmlModeNode("Night", ModeRows{}, ModeRows{});
        // This Rx row names device 4 with group 2, unlike the simulator's group 1 for that device.
        // Loading Morning therefore shows the stored value, not the database one.
        store.addXmlModeNode("Morning", ModeRows{}, ModeRows{{"4", "Rx One", "2", "020000000004"}});
        reactivate();
        ASSERT_EQ(comboItems(), QStringList({"Evening", "Night", "Morning"}));
    }

    // Rows naming devices that are not on the simulated LAN.
    const ModeRows eveningTx{{"9", "Ghost Tx", "4", "0A0B0C0D0E0F"}, {"8", "Студия", "5", "0A0B0C0D0E10"}};
    const ModeRows eveningRx{{"21", "Ghost Rx", "5", "0A0B0C0D0E11"}};
};

TEST_F(SavedModesTest, SavingANewNameAppendsTheListsAsTheyStand) {
    scanDevices();
    reactivate();
    // Rx row 1 is moved to group 1 before saving, so the saved rows must carry the edit rather
    // than the database group 2.
    ui::setReportText(rxList(), 1, Group, QStringLiteral("1"));
    const ModeRows tx = rowsOf(txList());
    const ModeRows rx = rowsOf(rxList());
    saveAs(QStringLiteral("Lobby"));

    EXPECT_EQ(comboItems(), QStringList({"Evening", "Night", "Morning", "Lobby"}));
    EXPECT_EQ(comboSelection(), "Lobby");
    EXPECT_EQ(nameLabel(), "Lobby");
    EXPECT_TRUE(deleteButton().isEnabled());
    ModeRows savedTx, savedRx;
    readMode(modeFile(), "Lobby", savedTx, savedRx);
    EXPECT_EQ(savedTx, tx);
    EXPECT_EQ(savedRx, rx);
    // The edited cell is checked on its own so that a failure points straight at the group column.
    EXPECT_EQ(savedRx.rows()[1][Group], "1");
}

TEST_F(SavedModesTest, ReplacingANameMovesItToTheEndWithTheNewRows) {
    selectMode(2);  // Morning
    ui::setReportText(rxList(), 0, Group, QStringLiteral("3"));
    QStringList seen;
    {
        ui::ModalScript script;
        // The second dialog is the replacement question for the existing Evening, and it is
        // answered OK.
        script.then(typeNameAndOk(QStringLiteral("Evening"))).then(answerMessage(ui::IDOK, &seen));
        saveButton().click();
        EXPECT_EQ(script.unanswered(), 0);
        EXPECT_EQ(script.titles(), QStringList({"Save Mode", "warning"}));
    }
    EXPECT_TRUE(seen.contains("are you sure change Evening")) << seen.join('|').toStdString();
    // Replacing takes Evening out of its place and appends it, so it ends up last and holds
    // Morning's rows.
    EXPECT_EQ(comboItems(), QStringList({"Night", "Morning", "Evening"}));
    EXPECT_EQ(comboSelection(), "Evening");
    ModeRows tx, rx;
    readMode(modeFile(), "Evening", tx, rx);
    EXPECT_EQ(tx, ModeRows{});
    // The result is Morning's Rx row with the edited group 3 and an empty Tx list, as Morning had.
    EXPECT_EQ(rx, (ModeRows{{"4", "Rx One", "3", "020000000004"}}));
}

TEST_F(SavedModesTest, DecliningAReplacementLeavesFileAndPageAsTheyWere) {
    scanDevices();
    reactivate();
    const std::string before = readFile(modeFile());
    bool stayedOpen = false;
    {
        ui::ModalScript script;
        // typeNameAndOk runs inside this responder so the test can see afterwards whether the Save
        // Mode dialog is still open. It stays open once the replacement question that OK raised
        // has been declined; the returned IDCANCEL then closes it.
        script
            .then([&](QDialog& dialog) {
                typeNameAndOk(QStringLiteral("Night"))(dialog);
                stayedOpen = dialog.isVisible();
                return ui::IDCANCEL;
            })
            .then(answerMessage(ui::IDCANCEL));
        saveButton().click();
        EXPECT_EQ(script.unanswered(), 0);
        // No responder is left over, so the replacement question did come up and was answered.
        EXPECT_EQ(script.remaining(), 0u);
    }
    EXPECT_TRUE(stayedOpen);
    // Declining must leave the file byte for byte as it was, not rewritten with the same modes.
    EXPECT_EQ(readFile(modeFile()), before);
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_FALSE(deleteButton().isEnabled());
    EXPECT_EQ(comboItems(), QStringList({"Evening", "Night", "Morning"}));
}

TEST_F(SavedModesTest, NamesAreTakenExactlyAsTyped) {
    struct Case {
        QString name;
        QStringList combo;
    };
    // The cases run on the same page and file, so each expected combo also lists the names saved
    // by the earlier cases. The blank name, the lowercase evening and the name with a leading
    // space are all new modes: names are neither trimmed nor compared without case.
    const Case cases[] = {
        {QStringLiteral("   "), {"Evening", "Night", "Morning", "   "}},
        {QStringLiteral("evening"), {"Evening", "Night", "Morning", "   ", "evening"}},
        {QStringLiteral(" Night"), {"Evening", "Night", "Morning", "   ", "evening", " Night"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui::ModalScript script;
        script.then(typeNameAndOk(c.name));
        saveButton().click();
        // No replacement question: a new mode.
        EXPECT_EQ(script.titles(), QStringList({"Save Mode"}));
        EXPECT_EQ(script.unanswered(), 0);
        EXPECT_EQ(comboItems(), c.combo);
        EXPECT_EQ(comboSelection(), c.name);
        EXPECT_EQ(nameLabel(), c.name);
    }
}

TEST_F(SavedModesTest, AModeOfAbsentDevicesIsShownAndSavedUnchanged) {
    scanDevices();
    reactivate();
    selectMode(0);
    // The rows of absent devices are shown exactly as stored, the non-ASCII name included, and are
    // not matched against the scanned database.
    EXPECT_EQ(rowsOf(txList()), eveningTx);
    EXPECT_EQ(rowsOf(rxList()), eveningRx);
    EXPECT_EQ(nameLabel(), "Evening");
    EXPECT_TRUE(deleteButton().isEnabled());

    // Saving a copy must write those same rows back, so nothing from the database leaks into them.
    saveAs(QStringLiteral("Evening copy"));
    ModeRows tx, rx;
    readMode(modeFile(), "Evening copy", tx, rx);
    EXPECT_EQ(tx, eveningTx);
    EXPECT_EQ(rx, eveningRx);
}

TEST_F(SavedModesTest, SelectingReloadsTheModeAndAnEmptySelectionChangesNothing) {
    // Nothing selected after activation: closing the list does nothing.
    selectMode(-1);
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_FALSE(deleteButton().isEnabled());

    selectMode(0);
    ui::setReportText(txList(), 0, Name, QStringLiteral("edited"));
    const ModeRows edited = rowsOf(txList());
    // Closing the list on the mode already shown reloads it from the file,
    // once the operator agreed to drop the edits; declining keeps them.
    struct Case {
        const char* what;
        int answer;
        ModeRows tx;
    };
    // Declining comes first so that the edited rows are still there for the agreeing case.
    const Case cases[] = {
        {"declined", ui::IDCANCEL, edited},
        {"agreed", ui::IDOK, eveningTx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        ui::ModalScript script;
        script.then(answerMessage(c.answer, &seen));
        // Declining is tried while picking Morning and the page stays on Evening. Agreeing
        // reselects Evening itself, which still asks first because its lists were edited.
        selectMode(c.answer == ui::IDOK ? 0 : 2);
        EXPECT_EQ(script.titles(), QStringList({"warning"}));
        EXPECT_TRUE(seen.join('|').contains("not saved")) << seen.join('|').toStdString();
        EXPECT_EQ(rowsOf(txList()), c.tx);
        EXPECT_EQ(nameLabel(), "Evening");
        EXPECT_EQ(comboSelection(), "Evening");
    }
    // Untouched lists are replaced without a question.
    ui::ModalScript none;
    // After the reload the lists are untouched, so moving to Night asks nothing.
    selectMode(1);
    EXPECT_EQ(nameLabel(), "Night");
    EXPECT_TRUE(none.titles().isEmpty());
}

// What an activation keeps: a named mode with edits stays as it is; a
// named mode without edits gives way to the devices, as a new mode.
TEST_F(SavedModesTest, AnEditedModeOutlivesAnActivationAndAnUntouchedOneGivesWay) {
    scanDevices();
    reactivate();
    const std::vector<QStringList> databaseTx = listRows(txList());

    selectMode(0);
    reactivate();
    EXPECT_EQ(listRows(txList()), databaseTx);
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_FALSE(deleteButton().isEnabled());

    selectMode(0);
    // One Rx edit is enough to keep the whole mode across the activation, including its Tx rows
    // and its name.
    ui::setReportText(rxList(), 0, Group, QStringLiteral("3"));
    const ModeRows rx = rowsOf(rxList());
    reactivate();
    EXPECT_EQ(rowsOf(txList()), eveningTx);
    EXPECT_EQ(rowsOf(rxList()), rx);
    EXPECT_EQ(nameLabel(), "Evening");
    EXPECT_TRUE(deleteButton().isEnabled());
    EXPECT_EQ(comboSelection(), "Evening");
}

// The keyboard reaches every control of the page in reading order, out of
// lists that hold rows and back.
TEST_F(SavedModesTest, TabVisitsTheListsThenSaveDeleteAndSelectMode) {
    selectMode(0);  // rows in both lists, DEL MODE enabled
    page().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page()));
    txList().setFocus();
    txList().setCurrentCell(0, Name);
    // Focus arrives through the event loop, so it is polled rather than checked at once.
    ASSERT_TRUE(waitUntil([&] { return txList().hasFocus(); }));
    // Focus may sit in a child of a control, such as a cell editor, so the walk climbs to the
    // nearest ancestor with an object name and compares that with controlName.
    const auto focusedControl = [] {
        QWidget* focus = QApplication::focusWidget();
        while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
        return focus ? focus->objectName() : QString();
    };
    const int forward[] = {IDC_MODE_RX_LIST, IDC_MODE_SAVE, IDC_MODE_DELETE, IDC_MODE_COMBO};
    for (int id : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusedControl(), ui::controlName(id));
    }
    const int backward[] = {IDC_MODE_DELETE, IDC_MODE_SAVE, IDC_MODE_RX_LIST, IDC_MODE_TX_LIST};
    for (int id : backward) {
        // Backtab is sent together with Shift, as a real Shift+Tab arrives.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusedControl(), ui::controlName(id));
    }
}

// A mode file that cannot be read is reported once, with the copy a save
// will keep; the save that replaces it says where the old file went.
TEST_F(ModePageTest, ADamagedModeFileIsReportedOnceAndItsReplacementToo) {
    struct Case {
        const char* what;
        std::string damaged;
        const char* olderCopy;  // an XMLTEST.XML.bak already there
        const char* kept;       // suffix of the copy
    };
    // A damaged file with no older copy is kept as .bak. When .bak already exists, the kept copy
    // is named .bak.1 instead.
    const Case cases[] = {
        {"first damage", "<ROOT><MODE NAME=\"half", nullptr, ".bak"},
        {"beside an older copy", "not xml at all", "older", ".bak.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(modeFile(), c.damaged);
        if (c.olderCopy) writeFile(modeFile() + ".bak", c.olderCopy);
        const QString file = QString::fromStdString(modeFile());
        const QString copy = QString::fromStdString(modeFile() + c.kept);

        std::vector<QString> texts;
        // Only QMessageBox texts are recorded; every dialog, whatever its kind, is answered OK.
        const auto record = [&texts](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) texts.push_back(box->text());
            return ui::IDOK;
        };
        {
            ui::ModalScript script;
            script.then(record);
            reactivate();
            // The warning may come from the event loop after the activation, so the test waits
            // until the one responder has been used. The second activation must then raise nothing
            // new.
            ASSERT_TRUE(waitUntil([&] { return script.remaining() == 0; }));
            reactivate();
            QApplication::processEvents();
            EXPECT_EQ(script.titles(), QStringList({"warning"}));
            EXPECT_EQ(script.unanswered(), 0);
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].contains("cannot be read")) << texts[0].toStdString();
        // The message names the file followed by a line break, and it ends with the path of the
        // copy that is kept.
        EXPECT_TRUE(texts[0].contains(file + "\n")) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(copy)) << texts[0].toStdString();
        EXPECT_TRUE(comboItems().isEmpty());

        texts.clear();
        {
            ui::ModalScript script;
            script.then(typeNameAndOk(QStringLiteral("Lobby"))).then(record);
            saveButton().click();
            EXPECT_EQ(script.titles(), QStringList({"Save Mode", "warning"}));
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].endsWith(copy)) << texts[0].toStdString();
        // The save overwrites the mode file, but the damaged bytes survive unchanged in the copy.
        EXPECT_EQ(readFile(modeFile() + c.kept), c.damaged);
        EXPECT_EQ(fileModeNames(modeFile()), std::vector<std::string>{"Lobby"});
        EXPECT_EQ(comboItems(), QStringList({"Lobby"}));

        // The new file reads well: no more news.
        ui::ModalScript quiet;
        // Reactivating on the new file must raise no dialog, since it now reads cleanly.
        reactivate();
        QApplication::processEvents();
        EXPECT_TRUE(quiet.titles().isEmpty());
    }
}

TEST_F(SavedModesTest, DeleteAsksFirstThenRemovesTheModeAndShowsTheDatabase) {
    scanDevices();
    reactivate();
    const std::vector<QStringList> databaseTx = listRows(txList());
    selectMode(1);  // Night
    ASSERT_EQ(nameLabel(), "Night");
    const std::string before = readFile(modeFile());

    QStringList seen;
    {
        ui::ModalScript script;
        // Cancel comes first: the file stays byte for byte the same and Night stays shown.
        script.then(answerMessage(ui::IDCANCEL, &seen));
        deleteButton().click();
        EXPECT_EQ(script.titles(), QStringList({"warning"}));
    }
    EXPECT_TRUE(seen.contains("are you sure delete Night")) << seen.join('|').toStdString();
    EXPECT_EQ(readFile(modeFile()), before);
    EXPECT_EQ(nameLabel(), "Night");
    // Night was stored with no rows, so the Tx list stays empty while Night is shown, scan or not.
    EXPECT_EQ(txList().rowCount(), 0);

    {
        ui::ModalScript script;
        script.then(answerMessage(ui::IDOK));
        deleteButton().click();
        EXPECT_EQ(script.unanswered(), 0);
    }
    EXPECT_EQ(fileModeNames(modeFile()), (std::vector<std::string>{"Evening", "Morning"}));
    EXPECT_EQ(comboItems(), QStringList({"Evening", "Morning"}));
    // After deletion nothing is selected and the page returns to a new mode with the database
    // rows.
    EXPECT_EQ(comboSelection(), QString());
    EXPECT_EQ(nameLabel(), "NEW_MODE");
    EXPECT_FALSE(deleteButton().isEnabled());
    EXPECT_EQ(listRows(txList()), databaseTx);
}

TEST_F(ModePageTest, EnterInTheSheetPressesNoButtonOfThePage) {
    // The page sits inside a dialog, where Return could press a default button. Neither Save nor
    // the list may open a dialog or close the sheet.
    QDialog sheet;
    QVBoxLayout layout(&sheet);
    layout.addWidget(&page());
    sheet.show();
    ui::ModalScript script;
    for (QWidget* target : std::vector<QWidget*>{&saveButton(), &txList()}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(script.titles().isEmpty());
    // The page is taken out before the sheet and layout go out of scope. Otherwise the sheet, as
    // its parent, would delete the page that the fixture's unique_ptr still owns.
    layout.removeWidget(&page());
    page().setParent(nullptr);
}

}  // namespace
}  // namespace kweave::test
