/*
 * Builds the Pre edit mode page over a mode file in a temporary folder and a loopback LAN with
 * simulated devices. Helpers find the page's lists, buttons, label and combo through their
 * resource ids. SetUp creates the LAN before the page and TearDown destroys them in reverse order.
 * The dialog helpers return ModalResponder callbacks that a ModalScript hands, one by one, to each
 * modal dialog the page opens; the value each returns is the result that dialog is closed with.
 */
#include "mode_page_fixture.h"

#include <QApplication>
#include <QTest>
#include <QLineEdit>

#include <vector>

#include "dialog_builder.h"
#include "report_list.h"
#include "resource_ids.h"

using kweave::modes::ModePage;

namespace kweave::test {

QStringList columnTexts(const QTableWidget& list, int column) {
    QStringList texts;
    // Reads each cell through reportText, the same text the page shows, rather than through the
    // table items.
    for (int row = 0; row < list.rowCount(); ++row) texts.append(ui::reportText(list, row, column));
    return texts;
}

std::vector<QStringList> listRows(const QTableWidget& list) {
    std::vector<QStringList> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column) cells.append(ui::reportText(list, row, column));
        rows.push_back(cells);
    }
    return rows;
}

void clickCell(QTableWidget& list, int row, int column) {
    // The click goes to the centre of the cell's rectangle in viewport coordinates, so the cell
    // must be visible or the click lands elsewhere.
    const QPoint centre = list.visualRect(list.model()->index(row, column)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
}

QStringList labelTexts(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts.append(label->text());
    return texts;
}

ui::ModalResponder typeNameAndOk(const QString& name) {
    return [name](QDialog& dialog) {
        auto* edit = ui::control<QLineEdit>(&dialog, res::IDC_SAVE_MODE_NAME);
        // A missing name field means the script reached some other dialog first. The test is
        // marked failed and that dialog is cancelled so the page does not wait forever.
        if (edit == nullptr) {
            ADD_FAILURE() << "not the Save Mode dialog: " << dialog.windowTitle().toStdString();
            return ui::IDCANCEL;
        }
        edit->setText(name);
        ui::control<QPushButton>(&dialog, res::IDOK)->click();
        // Still open means the name was refused.
        return ui::IDCANCEL;
    };
}

ui::ModalResponder answerMessage(int result, QStringList* seen) {
    return [result, seen](QDialog& dialog) {
        // seen is optional: callers that only need the answer pass nothing and get no record.
        if (seen != nullptr) seen->append(labelTexts(dialog));
        return result;
    };
}

// Rx One and Rx Two appear in the lists with device ids 4 and 5 and groups 1 and 2, and the
// transmitters carry groups 1 and 2; the page tests check these values.
std::vector<sim::SimDevice> ModePageTest::devices() {
    return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
            testDevice(DeviceKindRx, "Rx One", 4, 1), testDevice(DeviceKindRx, "Rx Two", 5, 2)};
}

void ModePageTest::SetUp() {
    // Stops SetUp before the page is built when the temporary folder could not be made, since
    // modeFile() would then name no usable place.
    ASSERT_TRUE(dir_.isValid());
    lan_ = std::make_unique<LoopbackLan>(devices());
    page_ = std::make_unique<ModePage>(modeFile());
    // The page is shown and events are processed so that its first activation has run before any
    // test code reads it.
    page_->show();
    QApplication::processEvents();
}

void ModePageTest::TearDown() {
    // The page goes first, while the LAN it was built beside still exists.
    page_.reset();
    lan_.reset();
}

std::string ModePageTest::modeFile() const { return dir_.filePath(QStringLiteral("XMLTEST.XML")).toStdString(); }

void ModePageTest::scanDevices() {
    // The scan must return zero, and afterwards the two device tables must hold exactly the
    // simulator's devices. Clearing the requests afterwards lets a test assert that the page
    // itself sent nothing.
    ASSERT_EQ(IptvScanDevices(2, 1000), 0);
    ASSERT_EQ(copyDeviceTable(DeviceKindTx).size() + copyDeviceTable(DeviceKindRx).size(), devices().size());
    sim().clearRequests();
}

void ModePageTest::reactivate() {
    // Hiding and showing again is how the page is told it became the active page; processEvents
    // lets that handling finish before the test looks.
    page_->hide();
    page_->show();
    QApplication::processEvents();
}

QTableWidget& ModePageTest::txList() { return *ui::control<QTableWidget>(page_.get(), res::IDC_MODE_TX_LIST); }
QTableWidget& ModePageTest::rxList() { return *ui::control<QTableWidget>(page_.get(), res::IDC_MODE_RX_LIST); }
QPushButton& ModePageTest::saveButton() { return *ui::control<QPushButton>(page_.get(), res::IDC_MODE_SAVE); }
QPushButton& ModePageTest::deleteButton() { return *ui::control<QPushButton>(page_.get(), res::IDC_MODE_DELETE); }
QString ModePageTest::nameLabel() { return ui::control<QLabel>(page_.get(), res::IDC_MODE_NAME)->text(); }

QStringList ModePageTest::comboItems() {
    auto* combo = ui::control<ui::DropDownCombo>(page_.get(), res::IDC_MODE_COMBO);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

QString ModePageTest::comboSelection() {
    auto* combo = ui::control<ui::DropDownCombo>(page_.get(), res::IDC_MODE_COMBO);
    // currentIndex is -1 when nothing is picked, and an empty QString then stands for no selection
    // instead of whatever text the combo might still hold.
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

void ModePageTest::selectMode(int index) {
    auto* combo = ui::control<ui::DropDownCombo>(page_.get(), res::IDC_MODE_COMBO);
    // The popup is opened and closed around the index change so the page sees the same close-up a
    // user produces; index -1 closes the list on no entry.
    combo->showPopup();
    combo->setCurrentIndex(index);
    combo->hidePopup();
    // The close-up is reported from the event loop.
    QApplication::processEvents();
    QApplication::processEvents();
}

void ModePageTest::saveAs(const QString& name) {
    ui::ModalScript script;
    // The second responder covers a replacement question with OK. For a new name no question comes
    // and that responder is left over; only unanswered() is checked.
    script.then(typeNameAndOk(name)).then(answerMessage(ui::IDOK));
    saveButton().click();
    EXPECT_EQ(script.unanswered(), 0);
}

}  // namespace kweave::test
