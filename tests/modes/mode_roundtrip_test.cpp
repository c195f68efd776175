// A mode composed on the Pre edit mode page reaches the devices by being
// selected on the Device Scan Page and sent with Update.
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include "dialog_builder.h"
#include "drop_down_combo.h"
#include "mode_page_fixture.h"
#include "report_list.h"
#include "resource_ids.h"
#include "veltrixdlg.h"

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

    CVeltrixDlg scanPage(modeFile());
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

}  // namespace
}  // namespace kweave::test
