// The scan on the Device Scan Page against simulated devices.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QDialog>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "dialog_builder.h"
#include "setup_ip_dialog.h"
#include "modal.h"
#include "report_list.h"
#include "resource_ids.h"
#include "scan_page_harness.h"
#include "scan_tasks.h"

using kweave::scanpage::ScanPage;
using kweave::setup::SetupIpDialog;

namespace kweave::test {
namespace {

using namespace kweave::res;

// The four buttons a running scan disables; the lists and the mode combo are not among them.
constexpr int kScanButtons[] = {IDC_SCAN_START, IDC_SCAN_UPDATE, IDC_SCAN_RX_SETUP, IDC_SCAN_TX_SETUP};

// Arrival order differs from the sorted one: "Zulu" answers before "Alpha".
class ScanLists : public ScanPageTest {
protected:
    std::vector<sim::SimDevice> devices() override {
        sim::SimDevice zulu = testDevice(DeviceKindTx, "Zulu", 2, 7);
        // Only Zulu gets its own MAC; Alpha keeps the one testDevice gives, which shows as
        // "020000000103".
        zulu.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        return {zulu, testDevice(DeviceKindTx, "Alpha", 3, 8), testDevice(DeviceKindRx, "Küche 東京 ✓", 4, 7)};
    }
};

TEST_F(ScanLists, ShowsEveryDeviceInArrivalOrderWithCountersAndDecodedTexts) {
    scan();

    // Each title counts one list's rows: two transmitters and one receiver.
    EXPECT_EQ(groupTitle(IDC_SCAN_TX_GROUP), "Tx Device: 2");
    EXPECT_EQ(groupTitle(IDC_SCAN_RX_GROUP), "Rx Device: 1");
    // Column 0 holds testDevice's third argument, column 1 the name and column 2 its fourth
    // argument, so Zulu's row reads 2, Zulu, 7.
    EXPECT_EQ(columnTexts(txList(), 1), QStringList({"Zulu", "Alpha"}));
    EXPECT_EQ(columnTexts(txList(), 2), QStringList({"7", "8"}));
    EXPECT_EQ(columnTexts(txList(), 0), QStringList({"2", "3"}));
    // The MAC column is hidden but holds its text.
    EXPECT_TRUE(txList().isColumnHidden(3));
    EXPECT_EQ(ui::reportText(txList(), 0, 3), "001A2B3C4D5E");
    EXPECT_EQ(ui::reportText(txList(), 1, 3), "020000000103");
    EXPECT_EQ(columnTexts(rxList(), 1), QStringList({QString::fromUtf8("Küche 東京 ✓")}));
    EXPECT_EQ(columnTexts(rxList(), 2), QStringList({"7"}));
    // A one-second scan is two discovery rounds and the bar's steps 0, 1, 0.
    EXPECT_EQ(sim().requestCount(kDiscoveryRequestCode), 2);
    EXPECT_EQ(progress().maximum(), 1);
    // The ScanTasks tests see 0, 1, 0; here the opening 0 is absent because the bar already stood
    // at 0, so setting it fired no valueChanged.
    EXPECT_EQ(progressSteps(), (std::vector<int>{1, 0}));
}

// Leaving the tab and coming back activates the page, which refills both lists from the device
// table sorted by name, so Alpha moves ahead of Zulu and each MAC moves with its row.
TEST_F(ScanLists, PageActivationShowsTheSortedDatabaseAndCountsItsRows) {
    QTabWidget tabs;
    QWidget other;
    ui::addPage(tabs, page());
    tabs.addTab(&other, QStringLiteral("other"));
    tabs.show();
    QApplication::processEvents();

    scan();
    ASSERT_EQ(columnTexts(txList(), 1), QStringList({"Zulu", "Alpha"}));

    tabs.setCurrentIndex(1);
    tabs.setCurrentIndex(0);
    QApplication::processEvents();

    EXPECT_EQ(columnTexts(txList(), 1), QStringList({"Alpha", "Zulu"}));
    EXPECT_EQ(columnTexts(txList(), 3), QStringList({"020000000103", "001A2B3C4D5E"}));
    EXPECT_EQ(columnTexts(rxList(), 1), QStringList({QString::fromUtf8("Küche 東京 ✓")}));
    EXPECT_EQ(groupTitle(IDC_SCAN_TX_GROUP), "Tx Device: 2");
    EXPECT_EQ(groupTitle(IDC_SCAN_RX_GROUP), "Rx Device: 1");
    // The page is taken back out of the tab widget, which lives on the stack, so the fixture's
    // unique_ptr stays its only owner.
    tabs.removeTab(0);
    page().setParent(nullptr);
}

TEST_F(ScanPageTest, ButtonsAreLockedFromStartScanUntilDiscoveryEnds) {
    // Clicking directly rather than through scan() lets the lock be checked before discovery ends.
    button(IDC_SCAN_START).click();
    for (int id : kScanButtons) EXPECT_FALSE(button(id).isEnabled()) << id;
    // The lists and the mode combo stay usable meanwhile.
    EXPECT_TRUE(txList().isEnabled());
    EXPECT_TRUE(ui::control<QWidget>(&page(), IDC_SCAN_MODE_COMBO)->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return button(IDC_SCAN_START).isEnabled(); }));
    for (int id : kScanButtons) EXPECT_TRUE(button(id).isEnabled()) << id;
}

// Each case types the text, scans, and checks how many discovery requests the simulator saw and
// what range the bar was given.
TEST_F(ScanPageTest, AScanTimeThatIsNotPositiveStillScansOrAsksNobody) {
    struct Case {
        const char* text;
        int discoveryRequests;
        int barMaximum;
    };
    const Case cases[] = {
        {"", 2, 1},  // no number scans for one second: two rounds
        {"0", 2, 1},
        {"0x5", 2, 1},  // reading stops at the first non-digit
        {"-2", 0, 1},   // only pasted, never typed: nobody is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sim().clearRequests();
        scan(QString::fromLatin1(c.text));
        EXPECT_EQ(sim().requestCount(kDiscoveryRequestCode), c.discoveryRequests);
        EXPECT_EQ(progress().maximum(), c.barMaximum);
        // Both transmitters answer whenever anyone was asked, and none otherwise.
        const int expectedTx = c.discoveryRequests > 0 ? 2 : 0;
        // Rows arrive through progress ticks, so the count is awaited rather than read at once.
        EXPECT_TRUE(waitUntil([&] { return txList().rowCount() == expectedTx; }));
        for (int id : kScanButtons) EXPECT_TRUE(button(id).isEnabled()) << id;
    }
}

// Two rows after a second scan, with the renamed device shown, prove the earlier entries were
// removed rather than added to.
TEST_F(ScanPageTest, StartScanEmptiesTheListsAndTheDatabaseFirst) {
    scan();
    ASSERT_EQ(txList().rowCount(), 2);
    // Index 1 is "Tx Two"; the rename keeps its other values.
    sim().setDevice(1, testDevice(DeviceKindTx, "Renamed", 3, 2));

    scan();
    EXPECT_EQ(columnTexts(txList(), 1), QStringList({"Tx One", "Renamed"}));
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 2u);
}

TEST_F(ScanPageTest, EnterInTheSheetDoesNotPressAnyButtonOfThePage) {
    // In a dialog, Enter presses the default button, and the first button
    // of the page (Start Scan) would become the default.
    QDialog sheet;
    QVBoxLayout layout(&sheet);
    layout.addWidget(&page());
    sheet.show();
    auto* edit = ui::control<QLineEdit>(&page(), IDC_SCAN_TIME);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(button(IDC_SCAN_START).isEnabled());
    // No discovery request at all shows that Start was not pressed behind the dialog.
    EXPECT_EQ(sim().requestCount(kDiscoveryRequestCode), 0);
    layout.removeWidget(&page());
    // Detached from the stack dialog for the same ownership reason as in the tab test.
    page().setParent(nullptr);
}

TEST_F(ScanPageTest, ClosingThePageDuringAScanNeitherWaitsForDiscoveryNorCrashes) {
    // A second page, apart from the fixture's own, so that it can be destroyed in the middle of a
    // scan.
    auto closing = std::make_unique<ScanPage>(wiring(), modeFile());
    closing->show();
    ui::control<QPushButton>(closing.get(), IDC_SCAN_START)->click();
    auto* list = ui::control<QTableWidget>(closing.get(), IDC_SCAN_TX_LIST);
    // Close once the progress task has shown the first devices, while
    // discovery still runs its second round.
    ASSERT_TRUE(waitUntil([&] { return list->rowCount() == 2; }));
    closing.reset();

    // Discovery outlived the page and was handed to the host, not waited for.
    EXPECT_EQ(host().kept(), 1);
    // joinAll reports the one task it waited for, which is the orphaned discovery.
    EXPECT_EQ(host().joinAll(), 1);
    // Events the discovery posted for the destroyed page are delivered here and must neither crash
    // nor change anything.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    // It finished its work on the device table all the same.
    EXPECT_EQ(copyDeviceTable(DeviceKindTx).size(), 2u);
}

TEST_F(ScanPageTest, SetupButtonsOpenTheIpDialogForTheirKindOfDevice) {
    const struct {
        int button;
        int kind;
    } cases[] = {{IDC_SCAN_TX_SETUP, DeviceKindTx}, {IDC_SCAN_RX_SETUP, DeviceKindRx}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        int kind = -1;
        ui::ModalScript script;
        // The script answers the first modal dialog with IDCANCEL, after noting which kind of
        // device a SetupIpDialog was opened for.
        script.then([&](QDialog& dialog) {
            if (auto* setup = dynamic_cast<SetupIpDialog*>(&dialog)) kind = setup->deviceKind();
            return IDCANCEL;
        });
        button(c.button).click();
        EXPECT_EQ(script.titles(), QStringList({"Setup Ip"}));
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(ScanPageTest, ATabSwitchDuringAScanLeavesEachDeviceOnceAndUpdateSendsOneValue) {
    // A two-second scan leaves room for a page activation between discovery and the first tick.
    ui::control<QLineEdit>(&page(), IDC_SCAN_TIME)->setText(QStringLiteral("2"));
    button(IDC_SCAN_START).click();
    // Discovery has found everybody but the first tick has not shown them:
    // the moment a page activation refills the lists from the table.
    ASSERT_TRUE(waitUntil(
        [&] { return copyDeviceTable(DeviceKindTx).size() == 2 && copyDeviceTable(DeviceKindRx).size() == 1; }));
    // Hiding and showing the page triggers the activation that refills the lists from the table
    // while ticks are still due to insert rows.
    page().hide();
    page().show();
    ASSERT_TRUE(waitUntil([&] { return button(IDC_SCAN_START).isEnabled() && progress().value() == 0; }));
    QApplication::processEvents();

    for (QTableWidget* list : {&txList(), &rxList()}) {
        // Column 3 holds each row's MAC; a set no smaller than the list means that no device was
        // inserted twice.
        const QStringList macs = columnTexts(*list, 3);
        EXPECT_EQ(macs.size(), static_cast<qsizetype>(QSet<QString>(macs.begin(), macs.end()).size()))
            << macs.join(u' ').toStdString();
    }
    EXPECT_EQ(txList().rowCount(), 2);
    EXPECT_EQ(rxList().rowCount(), 1);

    // Sets the group column of the only receiver row, which Update then sends to that device.
    ui::setReportText(rxList(), 0, 2, QStringLiteral("2"));
    sim().clearRequests();
    button(IDC_SCAN_UPDATE).click();
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
    ASSERT_EQ(sim().requests().size(), 1u);
    // Simulator index 2 is "Rx One", the third device that devices() creates.
    EXPECT_EQ(sim().device(2).groupId, 2);
}

class NoDeviceAnswers : public ScanPageTest {
protected:
    // An empty simulator, so that every discovery round goes unanswered.
    std::vector<sim::SimDevice> devices() override { return {}; }
};

TEST_F(NoDeviceAnswers, AScanThatFindsNothingSaysWhatToCheck) {
    // No advice appears before any scan has run.
    EXPECT_TRUE(page().statusText().isEmpty());
    scan();
    EXPECT_TRUE(page().statusText().contains(QStringLiteral("cable"))) << page().statusText().toStdString();
    EXPECT_TRUE(page().statusText().contains(QStringLiteral("only one copy"))) << page().statusText().toStdString();
}

TEST_F(ScanPageTest, AScanThatFindsDevicesShowsNoAdvice) {
    scan();
    EXPECT_TRUE(page().statusText().isEmpty()) << page().statusText().toStdString();
}

TEST_F(ScanPageTest, TabLeavesAListInOnePress) {
    scan();
    // The window must be active for setFocus to give the list keyboard focus.
    page().activateWindow();
    for (QTableWidget* list : {&txList(), &rxList()}) {
        list->setFocus();
        // A current cell is set so that Tab would have somewhere to move inside the list if the
        // list kept it.
        list->setCurrentCell(0, 1);
        ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_FALSE(list->hasFocus());
    }
}

}  // namespace
}  // namespace kweave::test
