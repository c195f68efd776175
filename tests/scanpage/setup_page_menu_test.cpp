// The context menu of the scan page's device lists that opens a device's
// setup page: a real page offscreen after a loopback scan, a real menu
// answered by keys.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "device_lookup.h"
#include "device_text.h"
#include "dialog_builder.h"
#include "modal.h"
#include "resource_ids.h"
#include "scan_page_harness.h"
#include "setup_page_base.h"
#include "setup_page_menu.h"
#include "setup_page_opener.h"

namespace kweave::test {
namespace {

using devicelist::DeviceListKind;
using namespace kweave::res;

struct Opened {
    QWidget* parent;
    DeviceListKind kind;
    QString mac;
};

struct MenuEntry {
    QString text;
    bool enabled;
};

// Rows arrive as Zulu, Alpha while the database sorts them Alpha, Zulu;
// the same for the receivers.
class SetupPageMenu : public ScanPageTest {
protected:
    std::vector<sim::SimDevice> devices() override {
        return {testDevice(DeviceKindTx, "Zulu", 2, 7), testDevice(DeviceKindTx, "Alpha", 3, 8),
                testDevice(DeviceKindRx, "Yankee", 4, 7), testDevice(DeviceKindRx, "Bravo", 5, 8)};
    }

    // The page opens setup pages through opener_, which records what it was
    // asked for; without one, the real page opens.
    scanpage::ScanPageWiring wiring() override {
        scanpage::ScanPageWiring wiring = ScanPageTest::wiring();
        wiring.openSetupPage = [this, real = wiring.openSetupPage](QWidget* parent, DeviceListKind kind,
                                                                   const QString& mac) {
            if (opener_) opener_(parent, kind, mac);
            else real(parent, kind, mac);
        };
        return wiring;
    }

    std::function<void(QWidget*, DeviceListKind, const QString&)> opener_ = [this](QWidget* parent, DeviceListKind kind,
                                                                                   const QString& mac) {
        opened_.push_back({parent, kind, mac});
    };

    // Right-clicks the row (or, with row -1, below the last row) and, when a
    // menu comes up, records its entries and then chooses the first entry or
    // dismisses the menu.
    std::vector<MenuEntry> rightClick(QTableWidget& list, int row, bool choose) {
        QPoint at;
        if (row >= 0) {
            at = list.visualItemRect(list.item(row, 1)).center();
        } else {
            const QRect last = list.visualItemRect(list.item(list.rowCount() - 1, 1));
            at = QPoint(last.center().x(), last.bottom() + 3 * last.height());
            EXPECT_LT(at.y(), list.viewport()->height()) << "the list must have room below its rows";
        }
        std::vector<MenuEntry> entries;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            poll.stop();
            for (QAction* action : menu->actions()) entries.push_back({action->text(), action->isEnabled()});
            if (choose && !menu->actions().isEmpty() && menu->actions().first()->isEnabled()) {
                menu->setActiveAction(menu->actions().first());
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
        QApplication::processEvents();
        return entries;
    }

    struct TxPageShown {
        QStringList titles;
        QStringList listed;  // the page's device combo
        QString chosen;      // its current item
        QString shownName;   // the name the page loaded
    };

    // Opens the Tx setup page from a row's menu and waits until it has
    // loaded a device (or given up), then closes it.
    TxPageShown openTxPage(int row) {
        TxPageShown seen;
        ui::ModalScript script;
        script.then([&](QDialog& shown) {
            auto* combo = ui::control<QComboBox>(&shown, IDC_TX_DEVICE_LIST);
            auto* name = ui::control<QLabel>(&shown, IDC_TX_NAME_VALUE);
            EXPECT_TRUE(combo && name);
            if (combo && name) {
                waitUntil([&] { return !name->text().startsWith(QStringLiteral("---")); });
                for (int i = 0; i < combo->count(); ++i) seen.listed << combo->itemText(i);
                seen.chosen = combo->currentText();
                seen.shownName = name->text();
            }
            return IDCANCEL;
        });
        rightClick(txList(), row, true);
        EXPECT_EQ(script.unanswered(), 0);
        seen.titles = script.titles();
        return seen;
    }

    std::vector<Opened> opened_;
};

TEST_F(SetupPageMenu, ARowOpensItsKindsPageOnTheDeviceFoundByMac) {
    scan();
    ASSERT_EQ(columnTexts(txList(), 1), QStringList({"Zulu", "Alpha"}));
    ASSERT_EQ(columnTexts(rxList(), 1), QStringList({"Yankee", "Bravo"}));
    struct Case {
        DeviceListKind kind;
        int row;
        QString text;
        int device;  // in the simulator
    };
    const Case cases[] = {
        {DeviceListKind::Tx, 0, QStringLiteral("Tx Setup Page\u2026"), 0},
        {DeviceListKind::Tx, 1, QStringLiteral("Tx Setup Page\u2026"), 1},
        {DeviceListKind::Rx, 0, QStringLiteral("Rx Setup Page\u2026"), 2},
        {DeviceListKind::Rx, 1, QStringLiteral("Rx Setup Page\u2026"), 3},
    };
    for (const Case& c : cases) {
        opened_.clear();
        QTableWidget& list = c.kind == DeviceListKind::Tx ? txList() : rxList();
        const auto entries = rightClick(list, c.row, true);
        ASSERT_EQ(entries.size(), 1u) << c.text.toStdString() << " row " << c.row;
        EXPECT_EQ(entries[0].text, c.text);
        EXPECT_TRUE(entries[0].enabled);
        ASSERT_EQ(opened_.size(), 1u) << c.text.toStdString() << " row " << c.row;
        EXPECT_EQ(opened_[0].kind, c.kind);
        EXPECT_EQ(opened_[0].mac, devicelist::macText(sim().device(c.device).mac.data()))
            << c.text.toStdString() << " row " << c.row;
        EXPECT_EQ(opened_[0].parent, &page());
    }
}

TEST_F(SetupPageMenu, DismissingTheMenuOrClickingBelowTheRowsOpensNothing) {
    scan();
    EXPECT_EQ(rightClick(txList(), 0, false).size(), 1u);
    EXPECT_TRUE(rightClick(rxList(), -1, true).empty()) << "no menu away from the rows";
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SetupPageMenu, ARowWhoseDeviceIsNotInTheDatabaseCannotOpenAPage) {
    scan();
    // The rows stay while the database forgets the transmitters.
    IptvClearDeviceArray(DeviceKindTx);
    const auto entries = rightClick(txList(), 0, true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SetupPageMenu, TheRealPageOpensWithTheRowsDeviceChosenAndLoaded) {
    scan();
    opener_ = nullptr;
    const TxPageShown page = openTxPage(0);
    EXPECT_EQ(page.titles, QStringList({QStringLiteral("Tx Setup Page")}));
    EXPECT_EQ(page.chosen, QStringLiteral("Zulu"));
    EXPECT_EQ(page.shownName, QStringLiteral("Zulu"));
}

TEST_F(SetupPageMenu, TheRealPageChoosesTheRowsDeviceByMacWhenTheDatabaseOrderChangedMeanwhile) {
    scan();
    // Between the click and the page taking its copy the database changes
    // its order (a scan ending sorts it anew): the two transmitters swap
    // places, so the position the row's device had now holds the other.
    opener_ = [this](QWidget* parent, DeviceListKind kind, const QString& mac) {
        DeviceArray copy;
        IptvGetDeviceArray(DeviceKindTx, &copy);
        const DeviceEntry first = copy.items[0], second = copy.items[1];
        IptvFreeDeviceArray(&copy);
        IptvUpdateDeviceInfo(DeviceKindTx, 0, &second);
        IptvUpdateDeviceInfo(DeviceKindTx, 1, &first);
        setup::runSetupPage(parent, devicelist::deviceKindOf(kind), mac.toStdString(), &host());
    };
    const TxPageShown page = openTxPage(1);  // Alpha
    EXPECT_EQ(page.listed, QStringList({QStringLiteral("Zulu"), QStringLiteral("Alpha")})) << "the order changed";
    EXPECT_EQ(page.chosen, QStringLiteral("Alpha"));
    EXPECT_EQ(page.shownName, QStringLiteral("Alpha"));
}

TEST_F(SetupPageMenu, WhatASetupPageChangedShowsInTheRowsSoUpdateDoesNotUndoIt) {
    scan();
    // The operator has an unsent edit on another row.
    ui::setReportText(txList(), 1, 1, QStringLiteral("Edited"));
    // The page renames the device and moves it to group 42, and writes
    // both into the device table as it does after sending them.
    opener_ = [](QWidget*, DeviceListKind kind, const QString& mac) {
        const int index = core::tableIndexOfMacText(kind == DeviceListKind::Tx ? DeviceKindTx : DeviceKindRx,
                                                    mac.toStdString());
        DeviceArray copy;
        IptvGetDeviceArray(kind == DeviceListKind::Tx ? DeviceKindTx : DeviceKindRx, &copy);
        DeviceEntry entry = copy.items[index];
        IptvFreeDeviceArray(&copy);
        std::memset(entry.name, 0, sizeof entry.name);
        std::memcpy(entry.name, "Renamed", 7);
        entry.groupId = 42;
        IptvUpdateDeviceInfo(kind == DeviceListKind::Tx ? DeviceKindTx : DeviceKindRx, index, &entry);
    };
    rightClick(txList(), 0, true);

    EXPECT_EQ(columnTexts(txList(), 1), QStringList({"Renamed", "Edited"}));
    EXPECT_EQ(columnTexts(txList(), 2), QStringList({"42", "8"}));
    EXPECT_EQ(columnTexts(rxList(), 1), QStringList({"Yankee", "Bravo"}));

    sim().clearRequests();
    button(IDC_SCAN_UPDATE).click();
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
    // Only the operator's own edit goes out.
    ASSERT_EQ(sim().requests().size(), 1u);
    EXPECT_EQ(sim().device(1).name, "Edited");
    EXPECT_EQ(sim().device(0).name, "Zulu") << "the simulated page sent nothing itself";
}

TEST_F(SetupPageMenu, AGroupAndNameSentFromTheRealRxPageAreNotSentBackByUpdate) {
    scan();
    opener_ = nullptr;
    ui::ModalScript script;
    script.then([&](QDialog& shown) {
        auto& page = dynamic_cast<setup::SetupPageBase&>(shown);
        // The page reads the device on its worker as it opens.
        EXPECT_TRUE(waitUntil([&] {
            return page.deviceArray().entryCount > 0 && !page.working() &&
                   ui::control<QPushButton>(&shown, IDC_RX_UPDATE)->isEnabled();
        }));
        ui::control<QLineEdit>(&shown, IDC_RX_GROUP_ID)->setText(QStringLiteral("9"));
        ui::control<QLineEdit>(&shown, IDC_RX_DEVICE_NAME)->setText(QStringLiteral("Yankee 2"));
        ui::control<QPushButton>(&shown, IDC_RX_UPDATE)->click();
        EXPECT_TRUE(waitUntil([&] { return !page.working(); }));
        return IDCANCEL;
    });
    rightClick(rxList(), 0, true);
    ASSERT_EQ(script.unanswered(), 0);
    ASSERT_EQ(sim().device(2).groupId, 9) << "the page sent the group";
    ASSERT_EQ(sim().device(2).name, "Yankee 2") << "the page sent the name";

    EXPECT_EQ(columnTexts(rxList(), 1), QStringList({"Yankee 2", "Bravo"}));
    EXPECT_EQ(columnTexts(rxList(), 2), QStringList({"9", "8"}));
    sim().clearRequests();
    button(IDC_SCAN_UPDATE).click();
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
    EXPECT_TRUE(sim().requests().empty());
    EXPECT_EQ(sim().device(2).groupId, 9);
}

}  // namespace
}  // namespace kweave::test
