// A mode composed on the Pre edit mode page reaches the devices by being
// selected on the Device Scan Page and sent with Update.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "dialog_builder.h"
#include "drop_down_combo.h"
#include "file_contents.h"
#include "property_page.h"
#include "mode_page_fixture.h"
#include "report_list.h"
#include "resource_ids.h"
#include "scan_page.h"

using kweave::modes::ModePage;
using kweave::scanpage::ScanPage;

namespace kweave::test {
namespace {

using namespace kweave::res;

TEST_F(ModePageTest, AComposedModeSentFromTheScanPageReroutesTheReceivers) {
    scanDevices();
    reactivate();
    ASSERT_EQ(columnTexts(rxList(), Name), QStringList({"Rx One", "Rx Two"}));

    // Rx One follows Tx Two (group 2); Rx Two gets device ID 15.
    clickCell(rxList(), 0, Group);
    auto* rxCombo = ui::control<ui::DropDownCombo>(&page(), IDC_MODE_RX_CELL_COMBO);
    ASSERT_NE(rxCombo, nullptr);
    chooseInDropDown(*rxCombo, QStringLiteral("2"));
    clickCell(rxList(), 1, DeviceId);
    chooseInDropDown(*rxCombo, QStringLiteral("15"));
    saveAs(QStringLiteral("Evening"));
    EXPECT_EQ(sim().requests().size(), 0u) << "the mode page never talks to devices";

    ScanPage scanPage(modeFile());
    scanPage.show();
    QApplication::processEvents();
    auto* modes = ui::control<ui::DropDownCombo>(&scanPage, IDC_SCAN_MODE_COMBO);
    ASSERT_NE(modes, nullptr);
    const int index = modes->findText(QStringLiteral("Evening"));
    ASSERT_GE(index, 0);
    modes->showPopup();
    modes->setCurrentIndex(index);
    modes->hidePopup();
    auto* scanRx = ui::control<QTableWidget>(&scanPage, IDC_SCAN_RX_LIST);
    ASSERT_TRUE(waitUntil([&] { return columnTexts(*scanRx, Group) == QStringList({"2", "2"}); }));

    ui::ModalScript script;
    ui::control<QPushButton>(&scanPage, IDC_SCAN_UPDATE)->click();
    ASSERT_TRUE(waitUntil([&] { return !scanPage.updateRunning(); }));
    QApplication::processEvents();
    EXPECT_EQ(script.unanswered(), 0) << "no failure summary";

    EXPECT_EQ(sim().device(2).groupId, 2);
    EXPECT_EQ(sim().device(2).deviceId, 4);
    EXPECT_EQ(sim().device(3).groupId, 2);
    EXPECT_EQ(sim().device(3).deviceId, 15);
    EXPECT_EQ(sim().device(0).groupId, 1);
    EXPECT_EQ(sim().device(1).groupId, 2);
    EXPECT_EQ(sim().device(3).name, "Rx Two");
}

// The two pages in tabs, as in the sheet: both read the one mode file.
class TwoPagesTest : public ModePageTest {
protected:
    void openTabs() {
        scanPage_ = std::make_unique<ScanPage>(modeFile());
        modePage_ = std::make_unique<ModePage>(modeFile());
        ui::addPage(tabs_, *scanPage_);
        ui::addPage(tabs_, *modePage_);
        tabs_.show();
        QApplication::processEvents();
    }

    void showTab(int index) {
        tabs_.setCurrentIndex(index);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QTableWidget& modeList(int id) { return *ui::control<QTableWidget>(modePage_.get(), id); }

    void TearDown() override {
        tabs_.hide();
        while (tabs_.count() > 0) tabs_.removeTab(0);
        modePage_.reset();
        scanPage_.reset();
        ModePageTest::TearDown();
    }

    QTabWidget tabs_;
    std::unique_ptr<ScanPage> scanPage_;
    std::unique_ptr<ModePage> modePage_;
};

// Whichever page reads a damaged mode file first, the operator hears of it
// once, not again on each visit to either page.
TEST_F(TwoPagesTest, ADamagedModeFileIsReportedOnceAcrossBothPages) {
    writeFile(modeFile(), "<ROOT><MODE NAME=\"Evening\"><TX>");
    ui::ModalScript script;
    QString text;
    script.then([&text](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) text = box->text();
        return ui::IDOK;
    });
    openTabs();
    ASSERT_TRUE(waitUntil([&] { return script.remaining() == 0; }));
    for (int tab : {1, 0, 1}) showTab(tab);
    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_TRUE(text.contains(QString::fromStdString(modeFile() + ".bak"))) << text.toStdString();
}

// An unsaved composition on the mode page is still there after a visit to
// the scan page; untouched lists show what a scan found meanwhile.
TEST_F(TwoPagesTest, AnUnsavedCompositionSurvivesAVisitToTheScanPage) {
    openTabs();
    showTab(1);
    EXPECT_EQ(modeList(IDC_MODE_RX_LIST).rowCount(), 0);
    showTab(0);
    scanDevices();
    showTab(1);
    QTableWidget& rx = modeList(IDC_MODE_RX_LIST);
    ASSERT_EQ(rx.rowCount(), 2);
    ui::setReportText(rx, 0, Group, QStringLiteral("2"));
    ui::setReportText(modeList(IDC_MODE_TX_LIST), 1, Name, QStringLiteral("Stage"));
    const std::vector<QStringList> composedTx = listRows(modeList(IDC_MODE_TX_LIST));
    const std::vector<QStringList> composedRx = listRows(rx);

    showTab(0);
    showTab(1);
    EXPECT_EQ(listRows(modeList(IDC_MODE_TX_LIST)), composedTx);
    EXPECT_EQ(listRows(rx), composedRx);
    EXPECT_EQ(ui::control<QLabel>(modePage_.get(), IDC_MODE_NAME)->text(), "NEW_MODE");
}

}  // namespace
}  // namespace kweave::test
