// The Setup Ip dialog against the simulator on loopback: the dialog shown
// offscreen, the device table filled by a real scan, the closing message
// answered through the modal seam.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialog_builder.h"
#include "event_wait.h"
#include "drop_down_combo.h"
#include "ipv4_field.h"
#include "setup_ip_dialog.h"
#include "task_host.h"
#include "loopback.h"
#include "modal.h"
#include "reading_order.h"
#include "reply_failure.h"
#include "resource_ids.h"
#include "setup_ip_update.h"
#include "work_state.h"

using kweave::setup::SetupIpDialog;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;
using kweave::sim::Fault;
using kweave::sim::FaultKind;
using kweave::sim::SimDevice;
using kweave::test::LoopbackLan;
using kweave::test::testDevice;
using Octets = ui::Ipv4Field::Octets;

// The command codes the tests expect. Each lies in the 92 to 101 range that setupCodes keeps, so
// comparing its vector with these shows both which commands the dialog sent and in what order.
constexpr int kSetIp = 92, kGetIp = 94, kGetDhcp = 96, kSetDhcp = 98, kReboot = 100;

// Caption is the dialog's window title and text is its label. Both are read before the responder
// answers, so a test can still check them after the modal has closed.
struct Message {
    QString caption;
    QString text;
};

// How the question before a restart is answered.
enum class Answer { Ok, CancelButton, Escape, Enter };

// The dialogs one press of Update opened, in order.
struct Shown {
    std::vector<Message> questions;  // two-button questions
    std::vector<Message> messages;   // one-button messages
};

// Answers one dialog: a question as told, a message with OK.
ui::ModalResponder answering(Shown& shown, Answer answer) {
    // The lambda holds shown by reference, so the Shown passed in must outlive every dialog the
    // script answers. press keeps it on its own stack until Update's work has ended.
    return [&shown, answer](QDialog& dialog) {
        // A dialog that has the OK/Cancel message label counts as a question. Any other dialog is
        // treated as a one-button message, and its IDC_OK_MESSAGE label is dereferenced without a
        // check.
        if (auto* question = ui::control<QLabel>(&dialog, res::IDC_OKCANCLE_MESSAGE)) {
            shown.questions.push_back({dialog.windowTitle(), question->text()});
            switch (answer) {
                // OK and Cancel are clicked as buttons. Escape and Enter go through key events, so
                // the dialog's own key handling decides what they mean.
                case Answer::Ok: ui::control<QPushButton>(&dialog, res::IDOK)->click(); break;
                case Answer::CancelButton: ui::control<QPushButton>(&dialog, res::IDCANCEL)->click(); break;
                // The keys go where the operator's keys would: to the
                // control that has the focus.
                case Answer::Escape: QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape); break;
                case Answer::Enter: QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); break;
            }
            // If the answer did not close the question, the failure is recorded and IDCANCEL is
            // returned. The code under test then takes its no-send path instead of waiting on a
            // dialog nobody will close.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the answer left the question open";
                return static_cast<int>(res::IDCANCEL);
            }
            // result() is the code the button or key closed the dialog with, so the dialog sees
            // the same value an operator's choice would give it.
            return dialog.result();
        }
        // Messages are recorded with title and text and always answered IDOK, whatever Answer was
        // asked for. Only questions follow the Answer.
        shown.messages.push_back({dialog.windowTitle(), ui::control<QLabel>(&dialog, res::IDC_OK_MESSAGE)->text()});
        return res::IDOK;
    };
}

// Codes of the by-MAC IP setup requests the simulator received, in order.
std::vector<int> setupCodes(const kweave::sim::Simulator& sim) {
    // Walks every request the simulator logged, in arrival order. Codes outside 92 to 101 are
    // dropped, so other traffic such as the scan does not disturb the comparisons.
    std::vector<int> codes;
    for (const auto& request : sim.requests())
        if (request.code >= 92 && request.code <= 101) codes.push_back(request.code);
    return codes;
}

// Each test owns one simulated LAN and at most one dialog. Loops that reopen within a test reset
// both themselves, and in the same order TearDown uses.
class SetupIpTest : public ::testing::Test {
protected:
    // The LAN is built before the scan so that IptvScanDevices finds its devices. A test that
    // calls start again must reset lan_ and dialog_ first, as the looping tests do.
    void start(std::vector<SimDevice> devices) {
        lan_ = std::make_unique<LoopbackLan>(std::move(devices));
        IptvScanDevices(2, 0);
    }

    // A reboot wait step of 0 keeps the wait after a reboot command from slowing every test.
    // TearDown puts back 500.
    void SetUp() override { kweave::setup::setRebootWaitStepMs(0); }

    // The dialog goes before the LAN, so the dialog is gone before the simulator it talks to is
    // torn down.
    void TearDown() override {
        dialog_.reset();
        lan_.reset();
        kweave::setup::setRebootWaitStepMs(500);
    }

    // The kind must be set before show(), because opening is what lists the devices of that kind
    // and reads the first one. processEvents lets the show take effect. waitForWork then waits
    // until that opening read has ended, so callers see the loaded values.
    SetupIpDialog& open(int kind, ui::TaskHost* host = nullptr) {
        dialog_ = std::make_unique<SetupIpDialog>(nullptr, host);
        dialog_->setDeviceKind(kind);
        dialog_->show();
        QApplication::processEvents();
        waitForWork();
        return *dialog_;
    }

    // Presses Update, answers the question before a restart (if one comes)
    // and every message, and returns what was shown.
    Shown press(Answer answer) {
        Shown shown;
        ui::ModalScript script;
        // Three responders are queued, one per dialog, enough for a question, a closing message
        // and one more. Queued responders left unused are not counted by unanswered(), which
        // counts dialogs that arrived with no responder left.
        for (int i = 0; i < 3; ++i) script.then(answering(shown, answer));
        // The click starts the update and waitForWork blocks until working() is false. Every
        // dialog shown in between is answered by the script.
        button().click();
        waitForWork();
        EXPECT_EQ(script.unanswered(), 0);
        // Update must be enabled again once the update is over, whether it succeeded, failed or
        // was refused.
        EXPECT_TRUE(button().isEnabled()) << "Update is enabled again after the message";
        return shown;
    }

    // Presses Update, agrees to a restart, and returns the closing message.
    Message update() {
        // Agrees to any restart and expects exactly one closing message. With none, it returns an
        // empty Message so the caller's text checks fail instead of reading past the vector's end.
        const Shown shown = press(Answer::Ok);
        EXPECT_EQ(shown.messages.size(), 1u);
        return shown.messages.empty() ? Message{} : shown.messages.back();
    }

    // setCurrentIndex alone emits currentIndexChanged but not activated. activated is the
    // user-choice signal, so it is emitted by hand to start the dialog's read.
    void choose(int index) {
        combo().setCurrentIndex(index);
        emit combo().activated(index);
        waitForWork();
    }

    void waitForWork() {
        // waitUntil polls until the predicate holds or it times out. A timeout is recorded as a
        // failure but does not stop the test.
        EXPECT_TRUE(kweave::test::waitUntil([this] { return !dialog_->working(); }));
    }

    // Each accessor looks its control up by resource id on every call and dereferences it without
    // a check, so it needs an open dialog_.
    ui::DropDownCombo& combo() { return *ui::control<ui::DropDownCombo>(dialog_.get(), res::IDC_SETUP_IP_DEVICE_LIST); }
    QPushButton& button() { return *ui::control<QPushButton>(dialog_.get(), res::IDC_SETUP_IP_UPDATE); }
    QCheckBox& dhcp() { return *ui::control<QCheckBox>(dialog_.get(), res::IDC_SETUP_IP_DHCP); }
    ui::Ipv4Field& field(int id) { return *ui::control<ui::Ipv4Field>(dialog_.get(), id); }
    ui::Ipv4Field& address() { return field(res::IDC_SETUP_IP_ADDRESS); }
    ui::Ipv4Field& netmask() { return field(res::IDC_SETUP_IP_NETMASK); }
    ui::Ipv4Field& gateway() { return field(res::IDC_SETUP_IP_GATEWAY); }

    // Needs a LAN made by start. lan_ is null before start and after a reset.
    kweave::sim::Simulator& sim() { return lan_->sim(); }

    std::unique_ptr<LoopbackLan> lan_;
    std::unique_ptr<SetupIpDialog> dialog_;
};

// The device is taken by value, so the caller's copy is untouched. The returned copy carries the
// new address, mask, gateway and DHCP mode.
SimDevice withConfig(SimDevice device, Octets ip, Octets netmask, Octets gateway, bool dhcpOn) {
    device.ip = ip;
    device.netmask = netmask;
    device.gateway = gateway;
    device.dhcp = dhcpOn;
    return device;
}

TEST_F(SetupIpTest, NoDeviceOfTheKindLeavesTheComboEmptyAndUpdateDisabled) {
    struct Case {
        uint8_t present;
        int opened;
    };
    // One case puts a Tx device on the LAN and opens the Rx dialog, the other does the reverse.
    // Each direction must list nothing, because only devices of the opened kind count.
    for (const Case c : {Case{DeviceKindTx, DeviceKindRx}, Case{DeviceKindRx, DeviceKindTx}}) {
        start({testDevice(c.present, "Only", 2)});
        open(c.opened);
        EXPECT_EQ(combo().count(), 0) << "kind " << c.opened;
        EXPECT_FALSE(button().isEnabled()) << "kind " << c.opened;
        EXPECT_TRUE(setupCodes(sim()).empty()) << "nothing is read without a device";
        // Reset in the same order as TearDown, so the next iteration's start begins with no dialog
        // and no LAN.
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, OpeningListsTheKindAndShowsTheFirstDevicesConfiguration) {
    // Runs once with DHCP off and once with it on. The Rx device must be left out, and the two Tx
    // devices listed in LAN order. The non-ASCII name "Tx Ä" must come through as typed.
    for (const bool dhcpOn : {false, true}) {
        start({testDevice(DeviceKindRx, "Rx Only", 9),
               withConfig(testDevice(DeviceKindTx, "Tx B", 3), {127, 0, 0, 3}, {255, 255, 0, 0}, {127, 0, 0, 254},
                          dhcpOn),
               testDevice(DeviceKindTx, "Tx Ä", 4)});
        open(DeviceKindTx);
        ASSERT_EQ(combo().count(), 2);
        EXPECT_EQ(combo().itemText(0), QStringLiteral("Tx B"));
        EXPECT_EQ(combo().itemText(1), QStringLiteral("Tx Ä"));
        EXPECT_EQ(combo().currentIndex(), 0);
        EXPECT_TRUE(button().isEnabled());
        EXPECT_EQ(address().address(), (Octets{127, 0, 0, 3}));
        EXPECT_EQ(netmask().address(), (Octets{255, 255, 0, 0}));
        EXPECT_EQ(gateway().address(), (Octets{127, 0, 0, 254}));
        EXPECT_EQ(dhcp().isChecked(), dhcpOn);
        // With DHCP on, the fields are locked but still show what was read.
        for (int id : {res::IDC_SETUP_IP_ADDRESS, res::IDC_SETUP_IP_NETMASK, res::IDC_SETUP_IP_GATEWAY})
            EXPECT_EQ(field(id).isEnabled(), !dhcpOn) << "dhcp " << dhcpOn << " field " << id;
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, TheDhcpBoxLocksTheAddressFieldsWithoutSending) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    // Requests are cleared after opening, so only traffic caused by the two clicks would count.
    // The box is clicked twice and ends where it started.
    sim().clearRequests();
    dhcp().click();
    EXPECT_FALSE(address().isEnabled());
    EXPECT_FALSE(gateway().isEnabled());
    dhcp().click();
    EXPECT_TRUE(address().isEnabled());
    EXPECT_TRUE(netmask().isEnabled());
    EXPECT_TRUE(setupCodes(sim()).empty());
}

TEST_F(SetupIpTest, ADhcpChangeAloneSetsTheModeAndDoesNotReboot) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    sim().clearRequests();
    // Only the DHCP box changes, so one set-DHCP request goes out and no restart question is
    // asked, because the address did not change.
    dhcp().click();
    const Shown shown = press(Answer::Ok);
    EXPECT_TRUE(shown.questions.empty()) << "no restart, nothing to ask";
    ASSERT_EQ(shown.messages.size(), 1u);
    const Message message = shown.messages.back();
    EXPECT_EQ(setupCodes(sim()), std::vector<int>{kSetDhcp});
    EXPECT_TRUE(sim().device(0).dhcp);
    EXPECT_EQ(message.caption, QStringLiteral("warning"));
    EXPECT_EQ(message.text, QStringLiteral("Update Success!"));
    // The mode shown is still the one read at opening, so it is sent again.
    sim().clearRequests();
    update();
    EXPECT_EQ(setupCodes(sim()), std::vector<int>{kSetDhcp});
}

TEST_F(SetupIpTest, AnAddressChangeSetsTheAddressThenReboots) {
    start({testDevice(DeviceKindTx, "Tx", 2)});
    open(DeviceKindTx);
    sim().clearRequests();
    // Address, mask and gateway all change, but one set-IP request carries them, followed by one
    // reboot.
    address().setAddress({127, 0, 0, 42});
    netmask().setAddress({255, 255, 255, 0});
    gateway().setAddress({127, 0, 0, 1});
    const Message message = update();
    EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kSetIp, kReboot}));
    const SimDevice device = sim().device(0);
    EXPECT_EQ(device.ip, (kweave::sim::Ipv4{127, 0, 0, 42}));
    EXPECT_EQ(device.netmask, (kweave::sim::Ipv4{255, 255, 255, 0}));
    EXPECT_EQ(device.gateway, (kweave::sim::Ipv4{127, 0, 0, 1}));
    EXPECT_FALSE(device.dhcp);
    EXPECT_EQ(message.text, QStringLiteral("Update Success!"));
    // Every request went by MAC to this device.
    for (const auto& request : sim().requests()) {
        // Each request's payload must begin with the six MAC bytes of the target device. The
        // payload must also go without TCP, because the request is addressed by MAC.
        ASSERT_GE(request.payload.size(), 6u);
        EXPECT_TRUE(std::equal(device.mac.begin(), device.mac.end(), request.payload.begin()));
        EXPECT_FALSE(request.overTcp);
    }
    // What was read at opening still counts as the device's address.
    sim().clearRequests();
    update();
    EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kSetIp, kReboot}));
}

TEST_F(SetupIpTest, NothingChangedSendsNothingAndSucceeds) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    sim().clearRequests();
    // With nothing edited the dialog reports success without sending any command.
    EXPECT_EQ(update().text, QStringLiteral("Update Success!"));
    EXPECT_TRUE(setupCodes(sim()).empty());
}

TEST_F(SetupIpTest, SelectingTheShownDeviceReadsNothingAndAnotherLoadsIt) {
    start({testDevice(DeviceKindRx, "Rx A", 2),
           withConfig(testDevice(DeviceKindRx, "Rx B", 3), {127, 0, 0, 3}, {255, 0, 0, 0}, {127, 0, 0, 9}, true)});
    open(DeviceKindRx);
    sim().clearRequests();
    choose(0);
    EXPECT_TRUE(setupCodes(sim()).empty());
    choose(1);
    EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kGetIp, kGetDhcp}));
    EXPECT_EQ(gateway().address(), (Octets{127, 0, 0, 9}));
    EXPECT_TRUE(dhcp().isChecked());
    EXPECT_FALSE(address().isEnabled());
    // Update now addresses the second device.
    sim().clearRequests();
    // Unchecking DHCP on Rx B sends exactly one request. payload[5] is the sixth and last MAC
    // byte, which must be 3, the number Rx B was made with, and not Rx A's 2.
    dhcp().click();
    update();
    EXPECT_FALSE(sim().device(1).dhcp);
    EXPECT_FALSE(sim().device(0).dhcp);
    const auto requests = sim().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].payload[5], 3);
}

TEST_F(SetupIpTest, AFailedCommandIsNamedInsteadOfSuccess) {
    struct Case {
        int faultyCode;
        bool changeAddress;
        bool changeDhcp;
        std::vector<int> sent;
        const char* named;
    };
    // Each case silences one command. A failed set-IP stops the reboot that would follow it, but
    // not a set-DHCP change made alongside. A silenced reboot is still sent, and it is the command
    // named in the message.
    const std::vector<Case> cases = {
        {kSetIp, true, false, {kSetIp}, "IP address"},  // no reboot after a failed address change
        {kSetDhcp, false, true, {kSetDhcp}, "DHCP"},
        {kReboot, true, false, {kSetIp, kReboot}, "restart"},
        {kSetIp, true, true, {kSetIp, kSetDhcp}, "IP address"},  // the DHCP change still goes
    };
    for (const Case& c : cases) {
        start({testDevice(DeviceKindRx, "Rx", 2)});
        open(DeviceKindRx);
        sim().clearRequests();
        Fault silent;
        silent.kind = FaultKind::Silent;
        // The fault applies only to device 0 and only to the one command code, so other commands
        // to it are still answered.
        sim().setCommandFault(0, c.faultyCode, silent);
        if (c.changeAddress) address().setAddress({127, 0, 0, 77});
        if (c.changeDhcp) dhcp().click();
        const Message message = update();
        EXPECT_EQ(setupCodes(sim()), c.sent) << c.named;
        EXPECT_EQ(message.caption, QStringLiteral("warning"));
        EXPECT_NE(message.text, QStringLiteral("Update Success!")) << c.named;
        EXPECT_TRUE(message.text.contains(QLatin1String(c.named))) << message.text.toStdString();
        // A device that said nothing may still have taken the value.
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(kweave::core::kNoAnswerText)))
            << message.text.toStdString();
        // Reset before the next case's start, dialog before LAN.
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, TabVisitsTheControlsFromTopToBottom) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    // tabChain follows Tab from the combo. The chain must match the fixed top-to-bottom list and
    // the order readingOrder finds from the controls' positions. Strings are compared so a failure
    // prints both lists.
    const QStringList chain = kweave::test::tabChain(*dialog_, combo());
    const QStringList expected{
        ui::controlName(res::IDC_SETUP_IP_DEVICE_LIST), ui::controlName(res::IDC_SETUP_IP_ADDRESS),
        ui::controlName(res::IDC_SETUP_IP_NETMASK),     ui::controlName(res::IDC_SETUP_IP_GATEWAY),
        ui::controlName(res::IDC_SETUP_IP_DHCP),        ui::controlName(res::IDC_SETUP_IP_UPDATE)};
    EXPECT_EQ(chain.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(chain.join(u' ').toStdString(), kweave::test::readingOrder(*dialog_, chain).join(u' ').toStdString());
}

TEST_F(SetupIpTest, EnterKeepsTheDialogOpen) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    combo().setFocus();
    sim().clearRequests();
    // Return is sent to the dialog itself with the combo focused. The dialog must stay open and
    // send nothing, which shows Return pressed no button for it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(setupCodes(sim()).empty());
}

TEST_F(SetupIpTest, EnterInAnyControlSendsNothingEvenWithANewAddressTyped) {
    start({testDevice(DeviceKindRx, "Rx", 2)});
    open(DeviceKindRx);
    address().setAddress({127, 0, 0, 42});
    sim().clearRequests();
    // Targets are the combo, the DHCP box, Update and the last octet edit of each address field. A
    // new address is already typed, so a key that triggered Update would have something to send.
    QList<QWidget*> targets{&combo(), &dhcp(), &button()};
    for (int id : {res::IDC_SETUP_IP_ADDRESS, res::IDC_SETUP_IP_NETMASK, res::IDC_SETUP_IP_GATEWAY})
        targets << field(id).octetEdit(3);
    for (QWidget* target : targets) {
        // Octet edits may have no object name, so the trace falls back to the name of the field
        // that holds them.
        SCOPED_TRACE(target->objectName().isEmpty() ? target->parentWidget()->objectName().toStdString()
                                                    : target->objectName().toStdString());
        ui::ModalScript script;  // any dialog at all would go unanswered
        target->setFocus();
        // Both the main Return key and the keypad Enter are tried, because they arrive as
        // different keys.
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::processEvents();
        EXPECT_EQ(script.unanswered(), 0) << script.titles().join(", ").toStdString();
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->working());
    }
    EXPECT_TRUE(setupCodes(sim()).empty());
}

// Typing an address into a field: each key to the octet that has the focus.
void typeInto(ui::Ipv4Field& field, const char* keys) {
    // Octet 0 is focused and all its text selected, so the first key replaces the old value. Every
    // key then goes to whichever widget holds the focus, so the field's own focus moves decide
    // where later digits land. In the "127.0.\b\t42" case, Backspace empties the third octet and
    // Tab leaves it blank.
    field.octetEdit(0)->setFocus();
    field.octetEdit(0)->selectAll();
    for (const char* key = keys; *key; ++key) QTest::keyClick(QApplication::focusWidget(), *key);
}

TEST_F(SetupIpTest, AFieldNoDeviceCanHaveIsNamedAndNothingIsSent) {
    struct Case {
        const char* name;
        const char* address;  // typed, key by key
        Octets netmask;
        Octets gateway;
        QString message;
        int focusedField;
    };
    const Octets c24{255, 255, 255, 0};
    const std::vector<Case> cases{
        {"an octet of 300",
         "127.0.0.300",
         c24,
         {127, 0, 0, 1},
         "IP Address 127.0.0.300 is not an address: each of its four numbers must be 0 to 255.",
         res::IDC_SETUP_IP_ADDRESS},
        // Backspace empties the third octet, Tab leaves it blank.
        {"a blank octet",
         "127.0.\b\t42",
         c24,
         {127, 0, 0, 1},
         "IP Address 127.0..42 is not an address: each of its four numbers must be 0 to 255.",
         res::IDC_SETUP_IP_ADDRESS},
        {"the subnet's broadcast address",
         "127.0.0.255",
         c24,
         {127, 0, 0, 1},
         "IP Address 127.0.0.255 is the broadcast address of its subnet.",
         res::IDC_SETUP_IP_ADDRESS},
        {"the subnet's network address",
         "127.0.0.0",
         c24,
         {127, 0, 0, 1},
         "IP Address 127.0.0.0 is the network address of its subnet.",
         res::IDC_SETUP_IP_ADDRESS},
        {"a multicast address",
         "224.0.0.9",
         c24,
         {0, 0, 0, 0},
         "IP Address 224.0.0.9 is a multicast address.",
         res::IDC_SETUP_IP_ADDRESS},
        {"no address",
         "0.0.0.0",
         c24,
         {0, 0, 0, 0},
         "IP Address 0.0.0.0 is the unspecified address.",
         res::IDC_SETUP_IP_ADDRESS},
        {"the limited broadcast address",
         "255.255.255.255",
         c24,
         {0, 0, 0, 0},
         "IP Address 255.255.255.255 is a reserved address.",
         res::IDC_SETUP_IP_ADDRESS},
        {"a netmask with a hole",
         "127.0.0.42",
         {255, 0, 255, 0},
         {0, 0, 0, 0},
         "Netmask 255.0.255.0 is not a valid netmask.",
         res::IDC_SETUP_IP_NETMASK},
        {"a gateway on another subnet",
         "127.0.0.42",
         c24,
         {127, 0, 1, 1},
         "Gateway 127.0.1.1 is not in the subnet of the IP address.",
         res::IDC_SETUP_IP_GATEWAY},
    };
    // Nothing reaches the device, so one device serves every case.
    start({testDevice(DeviceKindRx, "Rx", 2)});
    // The dialog is reopened for every case but the LAN is kept, because a refused update never
    // changes the device.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(DeviceKindRx);
        // Activating the window keeps the application's focus widget, which typeInto sends each
        // key to, inside this dialog.
        dialog_->activateWindow();
        sim().clearRequests();
        netmask().setAddress(c.netmask);
        gateway().setAddress(c.gateway);
        typeInto(address(), c.address);
        // Answer::Ok is passed, but a refusal must show only a one-button message and never the
        // restart question.
        const Shown shown = press(Answer::Ok);
        EXPECT_TRUE(shown.questions.empty());
        ASSERT_EQ(shown.messages.size(), 1u);
        EXPECT_EQ(shown.messages[0].caption, "warning");
        EXPECT_EQ(shown.messages[0].text, c.message);
        EXPECT_TRUE(setupCodes(sim()).empty()) << "nothing is sent";
        EXPECT_EQ(sim().device(0).ip, (kweave::sim::Ipv4{127, 0, 0, 2}));
        EXPECT_TRUE(dialog_->isVisible());
        // The operator is taken to the field to mend it.
        EXPECT_TRUE(field(c.focusedField).isAncestorOf(dialog_->focusWidget()));
        dialog_.reset();
    }
}

TEST_F(SetupIpTest, AnAddressChangeAsksFirstWithOldAndNewAndOnlyOkSends) {
    struct Case {
        Answer answer;
        bool sent;
    };
    // Only OK may send. Cancel, Escape and Enter must leave the device untouched and the edits in
    // place.
    const std::vector<Case> cases{
        {Answer::Ok, true},
        {Answer::CancelButton, false},
        {Answer::Escape, false},
        {Answer::Enter, false},  // Cancel is where Enter lands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        start({testDevice(DeviceKindRx, "Rx Lobby", 2)});
        open(DeviceKindRx);
        sim().clearRequests();
        // Address and netmask change but the gateway does not. The question must therefore list
        // the first two as old → new pairs and leave the gateway out.
        address().setAddress({127, 0, 0, 42});
        netmask().setAddress({255, 255, 255, 0});
        const Shown shown = press(c.answer);
        ASSERT_EQ(shown.questions.size(), 1u);
        EXPECT_EQ(shown.questions[0].caption, "warning");
        const QString question = shown.questions[0].text;
        EXPECT_TRUE(question.contains("Rx Lobby restarts")) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("IP Address 127.0.0.2 \u2192 127.0.0.42")))
            << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("Netmask 255.0.0.0 \u2192 255.255.255.0")))
            << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("Gateway"))) << "an unchanged gateway is left out";
        if (c.sent) {
            EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kSetIp, kReboot}));
            ASSERT_EQ(shown.messages.size(), 1u);
            EXPECT_EQ(shown.messages[0].text, "Update Success!");
            EXPECT_EQ(sim().device(0).ip, (kweave::sim::Ipv4{127, 0, 0, 42}));
        } else {
            EXPECT_TRUE(setupCodes(sim()).empty());
            EXPECT_TRUE(shown.messages.empty()) << "nothing was sent, nothing to report";
            // After a refusal the edited address is still shown, so the operator can press Update
            // again without retyping.
            EXPECT_EQ(address().address(), (Octets{127, 0, 0, 42})) << "the edit stays for another try";
        }
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, AnAddressTypedOrPastedOverTheShownOneIsTheOneSent) {
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted" : "typed");
        start({testDevice(DeviceKindTx, "Tx", 2)});
        open(DeviceKindTx);
        dialog_->activateWindow();
        sim().clearRequests();
        if (paste) {
            QGuiApplication::clipboard()->setText(QStringLiteral("127.0.1.30"));
            address().octetEdit(2)->setFocus();
            QTest::keyClick(address().octetEdit(2), Qt::Key_V, Qt::ControlModifier);
        } else {
            typeInto(address(), "127.0.1.30");
        }
        update();
        EXPECT_EQ(setupCodes(sim()), (std::vector<int>{kSetIp, kReboot}));
        EXPECT_EQ(sim().device(0).ip, (kweave::sim::Ipv4{127, 0, 1, 30}));
        dialog_.reset();
        lan_.reset();
    }
}

TEST_F(SetupIpTest, ClosingDuringAnUpdateLetsItFinishAndStillReportsAFailure) {
    struct Case {
        const char* name;
        int silentCode;  // 0: none
        std::vector<int> sent;
        bool failureShown;
    };
    const std::vector<Case> cases{
        {"every command answered", 0, {kSetIp, kReboot}, false},
        {"the restart unanswered", kReboot, {kSetIp, kReboot}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({testDevice(DeviceKindRx, "Rx", 2)});
        open(DeviceKindRx);
        sim().clearRequests();
        // A slow device: the address takes a while to be confirmed.
        Fault slow;
        slow.kind = FaultKind::Delay;
        slow.delayMs = 400;
        sim().setCommandFault(0, kSetIp, slow);
        if (c.silentCode != 0) {
            Fault silent;
            silent.kind = FaultKind::Silent;
            sim().setCommandFault(0, c.silentCode, silent);
        }
        address().setAddress({127, 0, 0, 42});
        Shown shown;
        ui::ModalScript script;
        // Two responders: the restart question, then the failure message if one comes.
        script.then(answering(shown, Answer::Ok)).then(answering(shown, Answer::Ok));
        button().click();
        // If the update had already ended, Escape would simply close the dialog and the
        // wait-while-closing path would go untested.
        ASSERT_TRUE(dialog_->working());
        QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog_->isVisible()) << "the dialog waits for the commands in flight";
        // While it waits, the work line under the controls must say something, so the operator
        // sees why the window has not closed.
        EXPECT_FALSE(dialog_->findChild<QLabel*>(kweave::setup::kWorkLineName)->text().isEmpty());
        // The wait allows up to 20000 ms, enough for the delayed set-IP plus the reply window of a
        // silent reboot.
        EXPECT_TRUE(kweave::test::waitUntil([this] { return !dialog_->isVisible(); }, 20000));
        // The close was asked for with Escape, so the dialog ends as rejected even though every
        // command was sent.
        EXPECT_EQ(dialog_->result(), res::IDCANCEL);
        EXPECT_EQ(setupCodes(sim()), c.sent);
        EXPECT_EQ(sim().device(0).ip, (kweave::sim::Ipv4{127, 0, 0, 42}));
        // A message appears only when a command failed. Here that is the silenced reboot, and it
        // must be named as the restart.
        ASSERT_EQ(shown.messages.size(), c.failureShown ? 1u : 0u);
        if (c.failureShown)
            EXPECT_TRUE(shown.messages[0].text.contains("restart")) << shown.messages[0].text.toStdString();
        dialog_.reset();
        lan_.reset();
    }
}

// Closed while it reads a slow device, the dialog waits for nothing: the
// read goes to the host, which ends it after the exchange in flight, and
// nothing it found reaches the dialog, which is gone.
TEST_F(SetupIpTest, ClosingDuringAReadHandsItToTheHost) {
    ui::TaskHost host;
    start({testDevice(DeviceKindTx, "Tx A", 2), testDevice(DeviceKindTx, "Tx B", 3)});
    open(DeviceKindTx, &host);
    // Device 1, Tx B, answers only after 2000 ms. The read that choosing it starts is therefore
    // still in flight when reject() is called.
    sim().setLatency(1, {.ms = 2000});
    combo().setCurrentIndex(1);
    emit combo().activated(1);
    ASSERT_TRUE(dialog_->working());
    // reject() must hide the dialog at once instead of waiting for the slow read.
    dialog_->reject();
    EXPECT_FALSE(dialog_->isVisible());
    dialog_.reset();
    // kept() counts work the host holds, and the one read must be there. joinAll() waits for it
    // and returns how many it ended.
    EXPECT_EQ(host.kept(), 1) << "the dialog waited for its read";
    EXPECT_EQ(host.joinAll(), 1);
    // Drains any events the ended read posted, so none is left for later tests.
    QApplication::processEvents();
}

}  // namespace
