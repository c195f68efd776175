// How the Tx and Rx setup pages behave in an installer's hands: Enter after
// Update presses nothing, a device that does not answer is shown as such
// without another device's values, closing during a read leaves no thread
// and waits for nothing, and a sent group reaches the device table.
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
#include <tuple>

#include "ipv4_field.h"
#include "modal.h"
#include "reading_order.h"
#include "reply_failure.h"
#include "resource_ids.h"
#include "rx_setup_page.h"
#include "setup_page_fixture.h"
#include "task_host.h"
#include "tx_setup_page.h"
#include "work_state.h"

using kweave::setup::RxSetupPage;
using kweave::setup::TxSetupPage;

namespace kweave::test {
namespace {

using namespace res;

// Codes requestCount is compared with in this file. The reboot code here is 240, unlike the IP
// dialog's by-MAC reboot.
constexpr int kFactoryReset = 35;
constexpr int kReboot = 240;

// What differs between the pages for these cases.
struct PageCase {
    const char* name;
    // make builds a page that has no parent and uses the given task host, or none when given
    // nullptr. The caller passes the page to open.
    std::function<setup::SetupPageBase*(ui::TaskHost* host)> make;
    // Resource ids of the page's controls. Tx and Rx use different ids for the same role, so every
    // test loops over both pages through these.
    int combo, update, groupEdit, nameEdit, lanValue, versionValue;
    const char* loaded;  // a device listed on the page
    const char* other;   // another one of the same kind
    int lockValue, hdcpValue, macEdit, ipAddress, netmask, gateway, streaming, reboot, factoryReset;
    // True for the Rx page. It skips transmitter-only cases and picks the table and set codes of
    // the right kind.
    bool receiver;
};

// clang-format off
const PageCase kPages[] = {
    {"Tx", [](ui::TaskHost* host) { return new TxSetupPage(nullptr, host); }, IDC_TX_DEVICE_LIST, IDC_TX_UPDATE, IDC_TX_GROUP_ID,
     IDC_TX_DEVICE_NAME, IDC_TX_LAN_VALUE, IDC_TX_VERSION_VALUE, "Tx One", "Tx Two", IDC_TX_VIDEO_LOCK_VALUE,
     IDC_TX_HDCP_VALUE, IDC_TX_MAC, IDC_TX_IP_ADDRESS, IDC_TX_NETMASK, IDC_TX_GATEWAY, IDC_TX_STREAMING_MODE,
     IDC_TX_REBOOT, IDC_TX_FACTORY_RESET, false},
    {"Rx", [](ui::TaskHost* host) { return new RxSetupPage(nullptr, host); }, IDC_RX_DEVICE_LIST, IDC_RX_UPDATE, IDC_RX_GROUP_ID,
     IDC_RX_DEVICE_NAME, IDC_RX_LAN_VALUE, IDC_RX_VERSION_VALUE, "Rx One", "Rx Two", IDC_RX_VIDEO_LOCK_VALUE,
     IDC_RX_HDCP_VALUE, IDC_RX_MAC, IDC_RX_IP_ADDRESS, IDC_RX_NETMASK, IDC_RX_GATEWAY, IDC_RX_STREAMING_MODE,
     IDC_RX_REBOOT, IDC_RX_FACTORY_RESET, true},
};
// clang-format on

class SetupPageFaultsTest : public SetupPageFixture {
protected:
    std::vector<sim::SimDevice> devices() override {
        // Two devices of each kind, with names matching the loaded and other names in kPages.
        return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
                testDevice(DeviceKindRx, "Rx One", 4, 1), testDevice(DeviceKindRx, "Rx Two", 5, 2)};
    }

    void load(const PageCase& c, const char* device) {
        // findText returns -1 for a name not listed. The wait on Update follows because Update
        // stays disabled until a read succeeds.
        select(c.combo, ctl<QComboBox>(c.combo).findText(device));
        ASSERT_TRUE(waitUntil([&] { return ctl<QPushButton>(c.update).isEnabled(); }));
    }

    // Starts reading a device the way the operator's choice does, without
    // waiting for the read.
    void startChoosing(const PageCase& c, const char* device) {
        // Same as a user's choice: the index is set and activated is emitted by hand. The test
        // returns while the read runs, so it can act during it.
        auto& combo = ctl<QComboBox>(c.combo);
        const int index = combo.findText(device);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    // findChild's result is dereferenced without a check, so the page must hold a label named
    // kWorkLineName.
    QString workLine() { return page().findChild<QLabel*>(setup::kWorkLineName)->text(); }

    static int threadCount() {
        // Each entry under /proc/self/task is one thread of this process. The count therefore
        // works only on Linux.
        return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
};

void pressEnter() {
    // Falls back to the active window when no widget has focus, so the key still reaches the page.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : QApplication::activeWindow(), Qt::Key_Return);
}

TEST_F(SetupPageFaultsTest, EnterAfterUpdatePressesNoRebootResetOrUpgrade) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        open(c.make(nullptr));
        page().activateWindow();
        load(c, c.loaded);
        // Changing the group gives Update something to send. requestCount(5) then shows exactly
        // one group command went out.
        ctl<QLineEdit>(c.groupEdit).setText("9");
        auto& update = ctl<QPushButton>(c.update);
        update.setFocus();
        sim().clearRequests();
        update.click();
        // The first Return lands while the update runs and the second after it. Neither may
        // trigger reboot or factory reset, and the page must stay open.
        pressEnter();  // while the Update runs
        waitForWork();
        pressEnter();  // after it
        QApplication::processEvents();
        EXPECT_EQ(sim().requestCount(5), 1) << "the group was sent";
        EXPECT_EQ(sim().requestCount(kReboot), 0);
        EXPECT_EQ(sim().requestCount(kFactoryReset), 0);
        EXPECT_TRUE(page().isVisible());
        // No button may be autoDefault or default, so Return in the page can never press one of
        // them.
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
        open(c.make(nullptr));
        load(c, c.loaded);
        const QStringList chain = tabChain(page(), ctl<QComboBox>(c.combo));
        // At least 12 controls in the chain, Update among them, and in the same order readingOrder
        // finds from the controls' positions on the page.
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
        // The page's kind comes from the first letter of its name, T for Tx and anything else Rx.
        const int kind = c.name[0] == 'T' ? DeviceKindTx : DeviceKindRx;
        std::vector<DeviceEntry> table = copyDeviceTable(kind);
        for (size_t i = 0; i < table.size(); ++i) {
            // The table's name field is read as a NUL-terminated C string and matched against the
            // other device's name.
            if (std::string(reinterpret_cast<const char*>(table[i].name)) == c.other) {
                // Only the copy is changed. IptvUpdateDeviceInfo writes it back into the table at
                // the same index, so the page's read goes to the address ending in 99.
                table[i].ipAddress[3] = 99;
                IptvUpdateDeviceInfo(kind, static_cast<int>(i), &table[i]);
            }
        }
        open(c.make(nullptr));
        load(c, c.loaded);
        EXPECT_EQ(ctl<QLineEdit>(c.nameEdit).text(), c.loaded);

        // During the read the page must be working, its combo disabled, and its work line must
        // begin with "Reading".
        startChoosing(c, c.other);
        EXPECT_TRUE(page().working()) << "the page reads on a worker";
        EXPECT_FALSE(ctl<QComboBox>(c.combo).isEnabled()) << "controls are off while it reads";
        EXPECT_TRUE(workLine().startsWith("Reading")) << workLine().toStdString();
        waitForWork();

        EXPECT_TRUE(workLine().contains("not answering")) << workLine().toStdString();
        EXPECT_EQ(ctl<QLabel>(c.lanValue).text(), "not answering");
        // Name and group are emptied and the version shows "-----". Nothing from the device read
        // before may remain.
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
        open(c.make(nullptr));
        // Counted once the page is shown: the first window shown starts
        // threads of the toolkit's own that stay for the program's life.
        const int threadsBefore = threadCount();
        // The whole other device is silenced, so its read cannot finish before closePage.
        sim().setFault(simIndexOf(c.other), {.kind = sim::FaultKind::Silent});
        startChoosing(c, c.other);
        ASSERT_TRUE(page().working());
        closePage();
        // This page was made without a task host, so every thread the read used must be gone by
        // the time the count is taken.
        open(nullptr);
        EXPECT_EQ(threadCount(), threadsBefore);
        // Faults are cleared so the next page's devices answer again.
        sim().clearFaults();
    }
}

// Closed while its work waits for a slow device, a page made with a task
// host waits for nothing: the work goes to the host, which ends it after the
// exchange in flight; nothing of it reaches the page, which is gone.
TEST_F(SetupPageFaultsTest, ClosingDuringAnExchangeHandsTheWorkToTheHost) {
    constexpr int kLinkStatus = 13;
    for (const PageCase& c : kPages) {
        for (const bool reading : {false, true}) {
            // One run slows the loaded device while its status is polled. The other slows the
            // other device while the page reads its settings.
            SCOPED_TRACE(std::string(c.name) + (reading ? ", reading settings" : ", polling the status"));
            ui::TaskHost host;
            open(c.make(&host));
            load(c, c.loaded);
            const int slow = simIndexOf(reading ? c.other : c.loaded);
            sim().setLatency(slow, {.ms = 2000});
            // The snapshot lets the wait below see a new status request, one sent after the
            // latency was set and so still waiting on the slow device.
            const int polls = sim().requestCount(kLinkStatus);
            // The slow device gets a request; its answer is two seconds away.
            if (reading) {
                startChoosing(c, c.other);
                ASSERT_TRUE(page().working());
            } else {
                ASSERT_TRUE(waitUntil([&] { return sim().requestCount(kLinkStatus) > polls; }));
            }
            closePage();
            open(nullptr);
            // The host must hold at least one piece of work after the close. joinAll ends it and
            // returns the count, and nothing is left kept afterwards.
            EXPECT_GE(host.kept(), 1) << "the page waited for its work";
            EXPECT_GE(host.joinAll(), 1);
            EXPECT_EQ(host.kept(), 0);
            // Latency is removed so the next iteration's device answers at once.
            sim().setLatency(slow, {});
        }
    }
}

TEST_F(SetupPageFaultsTest, ASentGroupReachesTheDeviceTable) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        open(c.make(nullptr));
        load(c, c.loaded);
        ctl<QLineEdit>(c.groupEdit).setText("300");
        press(c.update);
        const int kind = c.name[0] == 'T' ? DeviceKindTx : DeviceKindRx;
        // Stays -1 if the loaded name is not found in the table, so a missing entry fails as well
        // as a wrong group.
        int group = -1;
        for (const DeviceEntry& entry : copyDeviceTable(kind)) {
            if (std::string(reinterpret_cast<const char*>(entry.name)) == c.loaded) group = entry.groupId;
        }
        EXPECT_EQ(group, 300);
        closePage();
    }
}

// Puts the whole text in with one setText call rather than as keystrokes.
void typeInto(QWidget& page, int id, const QString& text) { ui::control<QLineEdit>(&page, id)->setText(text); }

// A field that fails its check, next to one that would pass: the page sends
// nothing and says what the failing field must hold.
// The widget the operator is sent back to, to correct the value.
using Where = std::function<QWidget*(const PageCase&, QWidget&)>;

Where controlOf(int PageCase::*member) {
    // Turns a PageCase member into a lookup of that member's control, so one case list serves both
    // Tx and Rx ids.
    return [member](const PageCase& c, QWidget& p) { return ui::control<QWidget>(&p, c.*member); };
}

Where octetOf(int PageCase::*member, int octet) {
    // Like controlOf, but returns one octet edit of the Ipv4Field named by the member.
    return [member, octet](const PageCase& c, QWidget& p) -> QWidget* {
        return ui::control<ui::Ipv4Field>(&p, c.*member)->octetEdit(octet);
    };
}

struct RefusedCase {
    // edit applies the bad value and message must appear in the warning. corrected gives the
    // widget that must hold focus afterwards. transmitterOnly skips the case on the Rx page.
    const char* name;
    std::function<void(const PageCase&, QWidget&)> edit;
    const char* message;
    Where corrected;
    bool transmitterOnly = false;
};

void setAddress(QWidget& page, int id, const ui::Ipv4Field::Octets& octets) {
    ui::control<ui::Ipv4Field>(&page, id)->setAddress(octets);
}

TEST_F(SetupPageFaultsTest, UpdateRefusesAFieldOutsideItsLimitsAndSendsNothing) {
    const Where group = controlOf(&PageCase::groupEdit);
    // Worked length: each ä is two bytes of UTF-8, so seventeen of them make 34 bytes, over the 32
    // allowed. Group IDs must fit 0 to 65535, so 65536 and -1 are both refused.
    const RefusedCase cases[] = {
        {"letters in the group", [](const PageCase& c, QWidget& p) { typeInto(p, c.groupEdit, "abc"); },
         "Group ID must be 0 to 65535.", group},
        {"a number with letters", [](const PageCase& c, QWidget& p) { typeInto(p, c.groupEdit, "1a"); },
         "Group ID must be 0 to 65535.", group},
        {"a group past 65535", [](const PageCase& c, QWidget& p) { typeInto(p, c.groupEdit, "65536"); },
         "Group ID must be 0 to 65535.", group},
        {"an emptied group", [](const PageCase& c, QWidget& p) { typeInto(p, c.groupEdit, ""); },
         "Group ID must be 0 to 65535.", group},
        {"a negative group", [](const PageCase& c, QWidget& p) { typeInto(p, c.groupEdit, "-1"); },
         "Group ID must be 0 to 65535.", group},
        {"a bitrate past 16 bits", [](const PageCase&, QWidget& p) { typeInto(p, IDC_TX_BITRATE_FHD, "70000"); },
         "Full HD bitrate must be 0 to 65535.",
         [](const PageCase&, QWidget& p) { return ui::control<QWidget>(&p, IDC_TX_BITRATE_FHD); }, true},
        {"four MAC digits", [](const PageCase& c, QWidget& p) { typeInto(p, c.macEdit, "0011"); },
         "MAC address must be 12 hex digits.", controlOf(&PageCase::macEdit)},
        {"a name past 32 bytes",
         [](const PageCase& c, QWidget& p) { typeInto(p, c.nameEdit, QString(17, QChar(0xE4))); },
         "Device name must be at most 32 bytes of UTF-8 (this one has 34).", controlOf(&PageCase::nameEdit)},
        {"an address octet of 300",
         [](const PageCase& c, QWidget& p) {
             // The octet is set with setText. Only the message's suffix is checked, because its
             // start depends on the address read at opening.
             ui::control<ui::Ipv4Field>(&p, c.ipAddress)->octetEdit(3)->setText("300");
         },
         " is not an address: each of its four numbers must be 0 to 255.", octetOf(&PageCase::ipAddress, 3)},
        {"a blank address part",
         [](const PageCase& c, QWidget& p) { ui::control<ui::Ipv4Field>(&p, c.gateway)->octetEdit(1)->clear(); },
         "Gateway 0..0.0 is not an address", octetOf(&PageCase::gateway, 1)},
        {"the subnet's broadcast address",
         [](const PageCase& c, QWidget& p) {
             setAddress(p, c.ipAddress, {127, 255, 255, 255});
         },
         "IP Address 127.255.255.255 is the broadcast address of its subnet.", octetOf(&PageCase::ipAddress, 0)},
        {"the subnet's network address",
         [](const PageCase& c, QWidget& p) {
             setAddress(p, c.ipAddress, {127, 0, 0, 0});
         },
         "IP Address 127.0.0.0 is the network address of its subnet.", octetOf(&PageCase::ipAddress, 0)},
        {"a multicast address",
         [](const PageCase& c, QWidget& p) {
             setAddress(p, c.ipAddress, {239, 1, 2, 3});
         },
         "IP Address 239.1.2.3 is a multicast address.", octetOf(&PageCase::ipAddress, 0)},
        {"a netmask with a hole",
         [](const PageCase& c, QWidget& p) {
             setAddress(p, c.netmask, {255, 0, 255, 0});
         },
         "Netmask 255.0.255.0 is not a valid netmask.", octetOf(&PageCase::netmask, 0)},
    };
    for (const PageCase& c : kPages) {
        for (const RefusedCase& r : cases) {
            if (r.transmitterOnly && c.receiver) continue;
            SCOPED_TRACE(std::string(c.name) + ": " + r.name);
            open(c.make(nullptr));
            load(c, c.loaded);
            const sim::SimDevice before = sim().device(simIndexOf(c.loaded));
            // A valid streaming change is made first, so the refusal must hold back a change that
            // would otherwise go.
            choose(page(), c.streaming, 1);  // a change that would pass
            r.edit(c, page());
            QString message;
            ui::ModalScript script;
            // The responder records the dialog's text and answers OK. titles() then shows that
            // exactly one warning appeared.
            script.then([&message](QDialog& dialog) {
                message = dialogText(dialog);
                return int{IDOK};
            });
            sim().clearRequests();
            press(c.update);
            EXPECT_TRUE(setCodes(sim(), c.receiver).empty()) << "nothing is sent while a field fails";
            // The whole device is compared with its state before the Update, so no field may have
            // changed.
            EXPECT_TRUE(sim().device(simIndexOf(c.loaded)) == before);
            EXPECT_EQ(script.titles(), QStringList{"warning"});
            EXPECT_TRUE(message.contains(r.message)) << message.toStdString();
            EXPECT_TRUE(message.endsWith("Nothing was sent.")) << message.toStdString();
            EXPECT_TRUE(page().isVisible());
            // Focus must be on the exact widget to correct, down to a single octet edit for
            // address fields.
            EXPECT_EQ(page().focusWidget(), r.corrected(c, page())) << "back to the field to correct";
            closePage();
        }
    }
}

TEST_F(SetupPageFaultsTest, ANameStopsAtThirtyTwoBytesAsItIsTyped) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        const int device = simIndexOf(c.loaded);
        open(c.make(nullptr));
        load(c, c.loaded);
        auto& name = ctl<QLineEdit>(c.nameEdit);
        name.selectAll();
        // Two bytes each: sixteen fill the field, the rest are refused.
        typeKeys(name, QString(20, QChar(0xE4)));
        // Sixteen ä take 2 × 16 = 32 bytes, exactly the limit. Typing a seventeenth would make 34,
        // so the last four keys are refused.
        EXPECT_EQ(name.text(), QString(16, QChar(0xE4)));
        name.setCursorPosition(0);
        name.insert(QStringLiteral("x"));  // a paste that does not fit
        EXPECT_EQ(name.text(), QString(16, QChar(0xE4)));
        sim().clearRequests();
        press(c.update);
        // The name is compared as UTF-8 bytes, so exactly the 32 bytes typed must arrive.
        EXPECT_EQ(sim().device(device).name, QString(16, QChar(0xE4)).toStdString());
        closePage();
        // The device's name is put back, because later iterations find devices by their loaded
        // name.
        changeDevice(device, [&c](sim::SimDevice& d) { d.name = c.loaded; });
    }
}

TEST_F(SetupPageFaultsTest, EscapeDuringAnUpdateSendsEveryChangeAndThenCloses) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        const int device = simIndexOf(c.loaded);
        open(c.make(nullptr));
        page().activateWindow();
        load(c, c.loaded);
        // A 150 ms latency keeps all three changes in flight when Escape arrives.
        sim().setLatency(device, {.ms = 150});
        typeInto(page(), c.groupEdit, "77");
        typeInto(page(), c.nameEdit, "Slow Device");
        choose(page(), c.streaming, 1);
        ctl<QPushButton>(c.update).click();
        ASSERT_TRUE(page().working());
        QTest::keyClick(&page(), Qt::Key_Escape);
        EXPECT_TRUE(page().isVisible()) << "the page waits for the changes under way";
        // While waiting, the work line must begin with "Closing once".
        EXPECT_TRUE(workLine().startsWith("Closing once")) << workLine().toStdString();
        ASSERT_TRUE(waitUntil([this] { return !page().isVisible(); }));
        const sim::SimDevice after = sim().device(device);
        EXPECT_EQ(after.groupId, 77);
        EXPECT_EQ(after.name, "Slow Device");
        // The streaming choice at index 1 must arrive as multicast set, beside the group and name.
        EXPECT_TRUE(after.multicast);
        // The device table holds what was sent, for the lists the page was opened from.
        bool inTable = false;
        for (const DeviceEntry& entry : copyDeviceTable(c.receiver ? DeviceKindRx : DeviceKindTx))
            inTable = inTable ||
                      (std::string(reinterpret_cast<const char*>(entry.name)) == "Slow Device" && entry.groupId == 77);
        EXPECT_TRUE(inTable);
        sim().setLatency(device, {});
        // Back as it was for the other page's device lookups.
        changeDevice(device, [&c](sim::SimDevice& d) { d.name = c.loaded; });
        open(nullptr);
    }
}

TEST_F(SetupPageFaultsTest, ClosingDuringAnUpdateThatFailsStillSaysWhatWasNotSent) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        const int device = simIndexOf(c.loaded);
        open(c.make(nullptr));
        load(c, c.loaded);
        sim().setLatency(device, {.ms = 150});
        // The reply to command 5, the group command counted in the Enter test, carries a bad
        // header checksum. The page must report this with kNoAnswerText and not send the name.
        sim().setCommandFault(device, 5, {.kind = sim::FaultKind::BadHeaderChecksum});
        typeInto(page(), c.groupEdit, "78");
        typeInto(page(), c.nameEdit, "Never Sent");
        QString message;
        ui::ModalScript script;
        script.then([&message](QDialog& dialog) {
            message = dialogText(dialog);
            return int{IDOK};
        });
        ctl<QPushButton>(c.update).click();
        // reject() during the update must not hide the page until the work ends, and the failure
        // message must still appear.
        page().reject();  // the close box
        EXPECT_TRUE(page().isVisible());
        ASSERT_TRUE(waitUntil([this] { return !page().isVisible(); }));
        EXPECT_EQ(script.titles(), QStringList{"warning"});
        EXPECT_TRUE(message.contains(QString("group ID got ") + core::kNoAnswerText)) << message.toStdString();
        EXPECT_TRUE(message.contains("Not sent: the device name.")) << message.toStdString();
        EXPECT_EQ(sim().device(device).name, c.loaded);
        sim().clearFaults();
        sim().setLatency(device, {});
        open(nullptr);
    }
}

// Reboot and factory reset ask first; Enter answers with the harmless
// Cancel, which sends nothing.
TEST_F(SetupPageFaultsTest, RebootAndFactoryResetAskFirstAndCancelSendsNothing) {
    setup::setupTiming().countdownStepMs = 1000;
    for (const PageCase& c : kPages) {
        open(c.make(nullptr));
        load(c, c.loaded);
        // Each tuple holds the button's id, the code it would send, and whether the question must
        // mention the values a factory reset erases.
        for (auto [button, code, erases] :
             {std::tuple{c.reboot, kReboot, false}, std::tuple{c.factoryReset, kFactoryReset, true}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(button));
            auto& action = ctl<QPushButton>(button);
            const QString label = action.text();
            QString question;
            bool cancelIsDefault = false;
            ui::ModalScript script;
            // Records the question and checks that Cancel is the default and has focus while OK is
            // not default. It then presses Return, which must choose Cancel.
            script.then([&](QDialog& dialog) {
                question = dialogText(dialog);
                auto* cancel = ui::control<QPushButton>(&dialog, IDCANCEL);
                cancelIsDefault = cancel && cancel->isDefault() && dialog.focusWidget() == cancel &&
                                  !ui::control<QPushButton>(&dialog, IDOK)->isDefault();
                QTest::keyClick(&dialog, Qt::Key_Return);
                return int{IDOK};  // not reached when Enter closed the dialog
            });
            sim().clearRequests();
            action.click();
            QApplication::processEvents();
            EXPECT_EQ(script.titles(), QStringList{"warning"});
            EXPECT_TRUE(cancelIsDefault);
            EXPECT_TRUE(question.contains(c.loaded)) << question.toStdString();
            if (erases) {
                EXPECT_TRUE(question.contains("factory value")) << question.toStdString();
                EXPECT_TRUE(question.contains("group ID")) << question.toStdString();
            }
            EXPECT_EQ(sim().requestCount(code), 0);
            // After Cancel the button keeps its label and Update stays enabled.
            EXPECT_EQ(action.text(), label);
            EXPECT_TRUE(ctl<QPushButton>(c.update).isEnabled());
        }
        // OK, chosen on purpose, reboots.
        ui::ModalScript script;
        script.then([](QDialog& dialog) {
            // OK is focused on purpose before Return, so Return confirms. Exactly one reboot must
            // then reach the device.
            ui::control<QPushButton>(&dialog, IDOK)->setFocus();
            QTest::keyClick(&dialog, Qt::Key_Return);
            return int{IDCANCEL};  // not reached when Enter pressed OK
        });
        ctl<QPushButton>(c.reboot).click();
        ASSERT_TRUE(waitUntil([this] { return sim().requestCount(kReboot) == 1; }));
        closePage();
    }
}

// A device that answers its settings but not its status: the status is
// unknown, not down, and an Update still reaches it.
TEST_F(SetupPageFaultsTest, ADeviceSilentOnlyForItsStatusShowsItAsUnknownAndTakesAnUpdate) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        const int device = simIndexOf(c.loaded);
        // Codes 13, 15 and 17 are silenced on the loaded device only. The settings reads are still
        // answered, so the device loads and Update becomes enabled.
        for (int code : {13, 15, 17}) sim().setCommandFault(device, code, {.kind = sim::FaultKind::Silent});
        open(c.make(nullptr));
        select(c.combo, ctl<QComboBox>(c.combo).findText(c.loaded));
        ASSERT_TRUE(waitUntil([&] { return ctl<QPushButton>(c.update).isEnabled(); }));
        // LAN, video lock and HDCP labels must each show "?", not a down value.
        for (int label : {c.lanValue, c.lockValue, c.hdcpValue}) EXPECT_EQ(ctl<QLabel>(label).text(), "?");
        EXPECT_FALSE(workLine().isEmpty()) << "the page says why the status is unknown";
        typeInto(page(), c.groupEdit, "42");
        press(c.update);
        // The group still reaches the device, so silence on status commands does not block Update.
        EXPECT_EQ(sim().device(device).groupId, 42);
        closePage();
        sim().clearFaults();
    }
}

}  // namespace
}  // namespace kweave::test
