// How the Tx and Rx setup pages behave in an installer's hands: Enter after
// Update presses nothing, a device that does not answer is shown as such
// without another device's values, closing during a read leaves no thread,
// and a sent group reaches the device table.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "reading_order.h"
#include "resource_ids.h"
#include "rx_setup_dlg.h"
#include "setup_page_fixture.h"
#include "tx_setup_dlg.h"
#include "work_state.h"

namespace kweave::test {
namespace {

using namespace res;

constexpr int kFactoryReset = 35;
constexpr int kReboot = 240;

// What differs between the pages for these cases.
struct PageCase {
    const char* name;
    std::function<setup::SetupPageBase*()> make;
    int combo, update, groupEdit, nameEdit, lanValue, versionValue;
    const char* loaded;  // a device listed on the page
    const char* other;   // another one of the same kind
};

const PageCase kPages[] = {
    {"Tx", [] { return new IPTV_Tx_SetupDlg; }, IDC_TX_DEVICE_LIST, IDC_TX_UPDATE, IDC_TX_GROUP_ID,
     IDC_TX_DEVICE_NAME, IDC_TX_LAN_VALUE, IDC_TX_VERSION_VALUE, "Tx One", "Tx Two"},
    {"Rx", [] { return new IPTV_Rx_SetupDlg; }, IDC_RX_DEVICE_LIST, IDC_RX_UPDATE, IDC_RX_GROUP_ID,
     IDC_RX_DEVICE_NAME, IDC_RX_LAN_VALUE, IDC_RX_VERSION_VALUE, "Rx One", "Rx Two"},
};

class SetupPageFaultsTest : public SetupPageFixture {
protected:
    std::vector<sim::SimDevice> devices() override {
        return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
                testDevice(DeviceKindRx, "Rx One", 4, 1), testDevice(DeviceKindRx, "Rx Two", 5, 2)};
    }

    void load(const PageCase& c, const char* device) {
        select(c.combo, ctl<QComboBox>(c.combo).findText(device));
        ASSERT_TRUE(waitUntil([&] { return ctl<QPushButton>(c.update).isEnabled(); }));
    }

    // Starts reading a device the way the operator's choice does, without
    // waiting for the read.
    void startChoosing(const PageCase& c, const char* device) {
        auto& combo = ctl<QComboBox>(c.combo);
        const int index = combo.findText(device);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    QString workLine() { return page().findChild<QLabel*>(setup::kWorkLineName)->text(); }

    static int threadCount() { return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }
};

void pressEnter() {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : QApplication::activeWindow(), Qt::Key_Return);
}

TEST_F(SetupPageFaultsTest, EnterAfterUpdatePressesNoRebootResetOrUpgrade) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        open(c.make());
        page().activateWindow();
        load(c, c.loaded);
        ctl<QLineEdit>(c.groupEdit).setText("9");
        auto& update = ctl<QPushButton>(c.update);
        update.setFocus();
        sim().clearRequests();
        update.click();
        pressEnter();  // while the Update runs
        waitForWork();
        pressEnter();  // after it
        QApplication::processEvents();
        EXPECT_EQ(sim().requestCount(5), 1) << "the group was sent";
        EXPECT_EQ(sim().requestCount(kReboot), 0);
        EXPECT_EQ(sim().requestCount(kFactoryReset), 0);
        EXPECT_TRUE(page().isVisible());
        for (QPushButton* button : page().findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
            EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        }
        closePage();
    }
}

TEST_F(SetupPageFaultsTest, TabVisitsTheControlsInReadingOrder) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        open(c.make());
        load(c, c.loaded);
        const QStringList chain = tabChain(page(), ctl<QComboBox>(c.combo));
        EXPECT_GE(chain.size(), 12) << chain.join(u' ').toStdString();
        EXPECT_TRUE(chain.contains(ui::controlName(c.update))) << chain.join(u' ').toStdString();
        EXPECT_EQ(chain, readingOrder(page(), chain));
        closePage();
    }
}

// A device whose address leads nowhere answers no read at all. Each read
// still waits out its reply window, so one page (the one that also keeps its
// version label otherwise) stands for both.
TEST_F(SetupPageFaultsTest, ADeviceThatDoesNotAnswerIsShownAsSuchWithoutThePreviousValues) {
    for (const PageCase& c : {kPages[1]}) {
        SCOPED_TRACE(c.name);
        const int kind = c.name[0] == 'T' ? DeviceKindTx : DeviceKindRx;
        std::vector<DeviceEntry> table = copyDeviceTable(kind);
        for (size_t i = 0; i < table.size(); ++i) {
            if (std::string(reinterpret_cast<const char*>(table[i].name)) == c.other) {
                table[i].ipAddress[3] = 99;
                IptvUpdateDeviceInfo(kind, static_cast<int>(i), &table[i]);
            }
        }
        open(c.make());
        load(c, c.loaded);
        EXPECT_EQ(ctl<QLineEdit>(c.nameEdit).text(), c.loaded);

        startChoosing(c, c.other);
        EXPECT_TRUE(page().working()) << "the page reads on a worker";
        EXPECT_FALSE(ctl<QComboBox>(c.combo).isEnabled()) << "controls are off while it reads";
        EXPECT_TRUE(workLine().startsWith("Reading")) << workLine().toStdString();
        waitForWork();

        EXPECT_TRUE(workLine().contains("not answering")) << workLine().toStdString();
        EXPECT_EQ(ctl<QLabel>(c.lanValue).text(), "not answering");
        EXPECT_EQ(ctl<QLineEdit>(c.nameEdit).text(), "");
        EXPECT_EQ(ctl<QLineEdit>(c.groupEdit).text(), "");
        EXPECT_EQ(ctl<QLabel>(c.versionValue).text(), "-----");
        EXPECT_FALSE(ctl<QPushButton>(c.update).isEnabled()) << "nothing read, nothing to compare an Update with";
        EXPECT_TRUE(ctl<QComboBox>(c.combo).isEnabled());
        closePage();
    }
}

TEST_F(SetupPageFaultsTest, ClosingDuringAReadLeavesNoThreadBehind) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        const int threadsBefore = threadCount();
        open(c.make());
        sim().setFault(simIndexOf(c.other), {.kind = sim::FaultKind::Silent});
        startChoosing(c, c.other);
        ASSERT_TRUE(page().working());
        closePage();
        open(nullptr);
        EXPECT_EQ(threadCount(), threadsBefore);
        sim().clearFaults();
    }
}

TEST_F(SetupPageFaultsTest, ASentGroupReachesTheDeviceTable) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        open(c.make());
        load(c, c.loaded);
        ctl<QLineEdit>(c.groupEdit).setText("300");
        press(c.update);
        const int kind = c.name[0] == 'T' ? DeviceKindTx : DeviceKindRx;
        int group = -1;
        for (const DeviceEntry& entry : copyDeviceTable(kind)) {
            if (std::string(reinterpret_cast<const char*>(entry.name)) == c.loaded)
                group = entry.groupId;
        }
        EXPECT_EQ(group, 300);
        closePage();
    }
}

}  // namespace
}  // namespace kweave::test
