// The Rx setup page against a simulated receiver and transmitters on
// loopback.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ipv4_field.h"
#include "modal.h"
#include "resource_ids.h"
#include "rx_setup_page.h"
#include "rx_upgrade_dialog.h"
#include "setup_page_fixture.h"

using kweave::setup::RxSetupPage;
using kweave::upgrade::RxUpgradeDialog;

namespace kweave::test {
namespace {

using namespace res;
using Bytes = std::vector<uint8_t>;

// Each test starts on a fresh Rx setup page. rx_ is the simulator index of the receiver "Rx One".
class RxSetupTest : public SetupPageFixture {
protected:
    void SetUp() override {
        SetupPageFixture::SetUp();
        rx_ = simIndexOf("Rx One");
        open(new RxSetupPage);
    }

    // Selecting the first receiver starts a load. The Update button turning enabled marks the load
    // as finished.
    void loadRx() {
        select(IDC_RX_DEVICE_LIST, 0);
        ASSERT_TRUE(waitUntil([this] { return ctl<QPushButton>(IDC_RX_UPDATE).isEnabled(); }));
    }

    // True only when all four action buttons are in the requested state.
    bool actionButtonsEnabled(bool enabled) {
        for (int id : {IDC_RX_UPDATE, IDC_RX_REBOOT, IDC_RX_FIRMWARE_UPGRADE, IDC_RX_FACTORY_RESET}) {
            if (ctl<QPushButton>(id).isEnabled() != enabled) return false;
        }
        return true;
    }

    int rx_ = -1;
};

TEST_F(RxSetupTest, OpensWithFirstChoicesAndLoadsTheReceiverWhenSelected) {
    // Before a receiver is chosen, the lists show their defaults and the streaming list has no
    // selection.
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_DEVICE_LIST).count(), 1);
    EXPECT_TRUE(actionButtonsEnabled(false));
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_BAUD_RATE).currentText(), "115200");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_SCREEN_MODE).currentText(), "Screen On");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_OSD_MODE).currentText(), "Info Display Auto Mode");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_STREAMING_MODE).currentIndex(), -1);

    // The device is changed before loading, so every value shown must come from the device.
    changeDevice(rx_, [](sim::SimDevice& d) {
        d.screenOn = false;
        d.osdMode = 2;
        d.baudRate = 2400;
        d.groupId = 12;
    });
    loadRx();
    EXPECT_TRUE(actionButtonsEnabled(true));
    EXPECT_EQ(text(IDC_RX_NAME_VALUE), "Rx One");
    EXPECT_EQ(text(IDC_RX_IP_VALUE), "127.0.0.4");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_SCREEN_MODE).currentText(), "Screen Off");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_OSD_MODE).currentText(), "Info Display Off Mode");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_BAUD_RATE).currentText(), "2400");
    EXPECT_EQ(ctl<QComboBox>(IDC_RX_STREAMING_MODE).currentText(), "Unicast");
    EXPECT_EQ(ctl<QLineEdit>(IDC_RX_GROUP_ID).text(), "12");
}

TEST_F(RxSetupTest, TransmitterAddressIsShownOnlyWhileTheLinkIsUp) {
    // The receiver shows the transmitter of its group: "Tx One" at .2.
    loadRx();
    // Tx One at .2 belongs to the receiver's group.
    ASSERT_TRUE(waitUntil([this] { return text(IDC_RX_TX_DEVICE_IP_VALUE) == "127.0.0.2"; }));

    // With the link down, a move to the group of Tx Two must not change the address shown.
    changeDevice(rx_, [](sim::SimDevice& d) { d.linkUp = false; });
    ASSERT_TRUE(waitUntil([this] { return text(IDC_RX_LAN_VALUE) == "Link Down"; }));
    changeDevice(rx_, [](sim::SimDevice& d) { d.groupId = 2; });  // now "Tx Two" at .3
    // Waits for more than two further code-263 requests, so the page has had several chances to
    // refresh. processEvents then applies any queued update before the check.
    const int polls = sim().requestCount(263);
    ASSERT_TRUE(waitUntil([&] { return sim().requestCount(263) > polls + 2; }));
    QApplication::processEvents();
    EXPECT_EQ(text(IDC_RX_TX_DEVICE_IP_VALUE), "127.0.0.2");

    // Once the link is back, the page shows the address of the new group's transmitter.
    changeDevice(rx_, [](sim::SimDevice& d) { d.linkUp = true; });
    EXPECT_TRUE(waitUntil([this] { return text(IDC_RX_TX_DEVICE_IP_VALUE) == "127.0.0.3"; }));
}

// One edit on a freshly loaded page and the single request it must produce. stored optionally sets
// up the device first, and a shownId of 0 skips the check of what the list shows.
struct ConversionCase {
    const char* name;
    std::function<void(sim::Simulator&, int)> stored;
    int shownId;
    QString shownText;
    std::function<void(QWidget&)> edit;
    int code;
    Bytes payload;
};

// Sets the text directly, without key events.
void typeInto(QWidget& page, int id, const QString& text) { ui::control<QLineEdit>(&page, id)->setText(text); }

TEST_F(RxSetupTest, UpdateSendsTheConvertedValueOfTheOneChangedSetting) {
    // Sixteen two-byte characters fill the name field exactly.
    const QString fullName(16, QChar(0xE9));
    // Each character encodes as C3 A9 in UTF-8, so 16 characters make 32 bytes.
    Bytes sixteen;
    for (int i = 0; i < 16; ++i) sixteen.insert(sixteen.end(), {0xC3, 0xA9});
    // Payloads are big-endian. 65535 gives FF FF, and baud 115200 = 0x1C200 gives 00 01 C2 00.
    const ConversionCase cases[] = {
        {"largest group ID",
         nullptr,
         0,
         "",
         [](QWidget& p) { typeInto(p, IDC_RX_GROUP_ID, "65535"); },
         5,
         {0xFF, 0xFF}},
        {"group 0", nullptr, 0, "", [](QWidget& p) { typeInto(p, IDC_RX_GROUP_ID, "0"); }, 5, {0, 0}},
        // A value the list has no entry for is shown as the first entry; the
        // operator choosing that entry makes the device hold it.
        {"screen mode 5",
         [](sim::Simulator& s, int i) {
             // The device answers a screen mode the list lacks. The page shows "Screen On", and
             // choosing that entry sends {1}.
             s.setReplyPayload(i, 261, {0, 5});
         },
         IDC_RX_SCREEN_MODE,
         "Screen On",
         [](QWidget& p) { choose(p, IDC_RX_SCREEN_MODE, 0); },
         257,
         {1}},
        {"OSD mode 3",
         [](sim::Simulator& s, int i) { s.setReplyPayload(i, 267, {3}); },
         IDC_RX_OSD_MODE,
         "Info Display Auto Mode",
         [](QWidget& p) { choose(p, IDC_RX_OSD_MODE, 0); },
         265,
         {0}},
        {"unknown baud rate",
         [](sim::Simulator& s, int i) {
             // 1200 baud is not in the list, so it shows as 115200, and choosing it sends 115200.
             sim::SimDevice d = s.device(i);
             d.baudRate = 1200;
             s.setDevice(i, d);
         },
         IDC_RX_BAUD_RATE,
         "115200",
         [](QWidget& p) { choose(p, IDC_RX_BAUD_RATE, 0); },
         7,
         {0x00, 0x01, 0xC2, 0x00}},
        {"multicast", nullptr, 0, "", [](QWidget& p) { choose(p, IDC_RX_STREAMING_MODE, 1); }, 47, {1}},
        {"name of 32 bytes", nullptr, 0, "", [fullName](QWidget& p) { typeInto(p, IDC_RX_DEVICE_NAME, fullName); }, 29,
         sixteen},
    };
    const sim::SimDevice original = sim().device(rx_);
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults, device values and replies are reset on every pass so no case inherits an earlier
        // one's state.
        sim().clearFaults();
        sim().setDevice(rx_, original);
        // Replies of the original device: screen on, automatic display.
        sim().setReplyPayload(rx_, 261, {0, 1});
        sim().setReplyPayload(rx_, 267, {0});
        // A case's own setup runs after the reset, so it can override the default replies.
        if (c.stored) c.stored(sim(), rx_);
        open(new RxSetupPage);
        loadRx();
        if (c.shownId) {
            EXPECT_EQ(ctl<QComboBox>(c.shownId).currentText(), c.shownText);
        }
        if (c.edit) c.edit(page());
        // Requests from the load are cleared, so only what Update sends is counted.
        sim().clearRequests();
        press(IDC_RX_UPDATE);
        // Exactly one request with this code, carrying exactly this payload.
        EXPECT_EQ(payloadsOf(sim(), c.code), std::vector<Bytes>{c.payload});
        const std::vector<int> codes = nonStatusCodes(sim(), true);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), c.code) << "nothing else is sent first";
        // Each case opens its own page and must close it before the next opens one.
        closePage();
    }
}

// A receiver holding values at the edges of their ranges, the one field the
// operator changes, and that change on the device: every other value stays
// exactly as it was read.
struct KeptValuesCase {
    // edit is what the operator does on the page; edited is the same change applied to a device
    // copy, to build the expected device.
    const char* name;
    std::function<void(sim::Simulator&, int)> stored;
    std::function<void(QWidget&)> edit;
    std::function<void(sim::SimDevice&)> edited;
    int code;  // the one set command sent
};

// Reads the device, applies change to the copy and writes it back.
void storeOnDevice(sim::Simulator& s, int index, const std::function<void(sim::SimDevice&)>& change) {
    sim::SimDevice d = s.device(index);
    change(d);
    s.setDevice(index, d);
}

// Values at the edges of their ranges, or ones the lists cannot show, must come back unchanged
// after an unrelated update.
TEST_F(RxSetupTest, UpdateSendsOnlyTheChangedFieldAndKeepsEveryValueAsRead) {
    const KeptValuesCase cases[] = {
        {"group 65534, screen mode changed",
         [](sim::Simulator& s, int i) { storeOnDevice(s, i, [](sim::SimDevice& d) { d.groupId = 65534; }); },
         [](QWidget& p) { choose(p, IDC_RX_SCREEN_MODE, 1); }, [](sim::SimDevice& d) { d.screenOn = false; }, 257},
        {"group 65535 and values the lists do not hold, streaming changed",
         [](sim::Simulator& s, int i) {
             storeOnDevice(s, i, [](sim::SimDevice& d) {
                 d.groupId = 65535;
                 d.baudRate = 1200;
                 d.dhcp = 2;
             });
             s.setReplyPayload(i, 261, {0, 5});
             s.setReplyPayload(i, 267, {3});
         },
         [](QWidget& p) { choose(p, IDC_RX_STREAMING_MODE, 1); }, [](sim::SimDevice& d) { d.multicast = true; }, 47},
        {"a 32-byte name ending in a broken character, group 0 changed",
         [](sim::Simulator& s, int i) {
             storeOnDevice(s, i, [](sim::SimDevice& d) {
                 // Thirty letters plus two bytes fill the 32-byte name. The name must stay byte
                 // for byte the same while only the group changes.
                 d.name = std::string(30, 'r') + "\xE2\x82";
                 d.groupId = 0;
             });
         },
         [](QWidget& p) { typeInto(p, IDC_RX_GROUP_ID, "300"); }, [](sim::SimDevice& d) { d.groupId = 300; }, 5},
        {"odd MAC, netmask and gateway, name changed",
         [](sim::Simulator& s, int i) {
             storeOnDevice(s, i, [](sim::SimDevice& d) {
                 d.mac = {0x02, 0xFF, 0x00, 0x80, 0x7F, 0x01};
                 d.netmask = {255, 255, 255, 252};
                 d.gateway = {127, 0, 0, 1};
                 d.osdMode = 2;
             });
         },
         [](QWidget& p) { typeInto(p, IDC_RX_DEVICE_NAME, "Hall"); }, [](sim::SimDevice& d) { d.name = "Hall"; }, 29},
    };
    const sim::SimDevice original = sim().device(rx_);
    for (const KeptValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearFaults();
        sim().setDevice(rx_, original);
        sim().setReplyPayload(rx_, 261, {0, 1});
        sim().setReplyPayload(rx_, 267, {0});
        c.stored(sim(), rx_);
        // This snapshot, taken after the case's setup, is the baseline. expected is this snapshot
        // with only the case's edit applied.
        const sim::SimDevice stored = sim().device(rx_);
        open(new RxSetupPage);
        loadRx();
        c.edit(page());
        sim().clearRequests();
        press(IDC_RX_UPDATE);
        // Exactly one set command, the case's own.
        EXPECT_EQ(setCodes(sim(), true), std::vector<int>{c.code});
        sim::SimDevice expected = stored;
        c.edited(expected);
        // Compares the whole device, so a change to any field fails the test.
        EXPECT_TRUE(sim().device(rx_) == expected) << "a value the operator did not change was sent";
        EXPECT_EQ(sim().device(rx_).groupId, expected.groupId);
        EXPECT_EQ(sim().device(rx_).name, expected.name);
        closePage();
    }
}

// Four fields are changed. A fault on code 3 makes that request fail.
TEST_F(RxSetupTest, UpdateStopsWhenTheIpConfigurationFailsAndKeepsTheEarlierSteps) {
    loadRx();
    ctl<QComboBox>(IDC_RX_SCREEN_MODE).setCurrentIndex(1);
    typeInto(page(), IDC_RX_GROUP_ID, "5");
    ctl<ui::Ipv4Field>(IDC_RX_IP_ADDRESS).setAddress({127, 0, 0, 9});
    typeInto(page(), IDC_RX_MAC, "AABBCCDDEEFF");
    // The bad header checksum applies only to requests of code 3 to the receiver.
    sim().setCommandFault(rx_, 3, {.kind = sim::FaultKind::BadHeaderChecksum});
    QString message;
    ui::ModalScript script;
    // Collects the text of every label in the dialog and closes it with OK.
    script.then([&message](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) message += label->text();
        return int{IDOK};
    });
    sim().clearRequests();
    press(IDC_RX_UPDATE);

    // The first two steps were sent before code 3 failed, and nothing is sent after the failure.
    EXPECT_EQ(nonStatusCodes(sim(), true), (std::vector<int>{257, 5, 3}));
    EXPECT_FALSE(sim().device(rx_).screenOn);
    EXPECT_EQ(sim().device(rx_).groupId, 5);
    // Exactly one dialog, titled "warning", appears.
    EXPECT_EQ(script.titles(), QStringList{"warning"});
    EXPECT_TRUE(message.contains("IP configuration")) << message.toStdString();
}

TEST_F(RxSetupTest, RebootDisablesEveryActionAndCountsDown) {
    loadRx();
    auto& reboot = ctl<QPushButton>(IDC_RX_REBOOT);
    // Records every text the button shows.
    ButtonTexts texts(page(), reboot);
    ui::ModalScript script;
    // Accepts the confirmation that the click brings up.
    script.thenAccept();
    reboot.click();
    // All actions are disabled right after the confirmation, before the countdown ends.
    EXPECT_TRUE(actionButtonsEnabled(false));
    ASSERT_TRUE(waitUntil([&] { return reboot.text() == "Reboot(0)"; }));
    ASSERT_TRUE(waitUntil([&] { return reboot.text() == "Reboot" && actionButtonsEnabled(true); }));
    QStringList expected{"Reboot"};
    // The expected texts are the plain label, eleven steps from (10) to (0), then the plain label
    // again: thirteen texts in all.
    for (int n = 10; n >= 0; --n) expected << QString::asprintf("Reboot(%d)", n);
    expected << "Reboot";
    EXPECT_EQ(texts.texts(), expected);
}

TEST_F(RxSetupTest, FactoryResetCountsDownAndReloadsOnceTheLinkIsBack) {
    loadRx();
    auto& reset = ctl<QPushButton>(IDC_RX_FACTORY_RESET);
    ButtonTexts texts(page(), reset);
    sim().clearRequests();
    ui::ModalScript script;
    script.thenAccept();
    reset.click();
    ASSERT_TRUE(waitUntil([&] { return reset.text() == "Factory Reset(0)"; }));
    ASSERT_TRUE(waitUntil([&] { return reset.text() == "Factory Reset" && actionButtonsEnabled(true); }));
    QStringList expected{"Factory Reset"};
    for (int n = 10; n >= 0; --n) expected << QString::asprintf("Factory Reset(%d)", n);
    expected << "Factory Reset";
    EXPECT_EQ(texts.texts(), expected);
    // Exactly one request of code 35 is sent. At least one code-269 request follows it, once the
    // link is back.
    EXPECT_EQ(sim().requestCount(35), 1);
    EXPECT_GE(sim().requestCount(269), 1) << "the settings are read again";
}

TEST_F(RxSetupTest, ClosingDuringACountdownEndsTheWorker) {
    // One-second steps make the countdown last about ten seconds. Each page is closed at (10) with
    // nearly all of it still to run.
    setup::setupTiming().countdownStepMs = 1000;
    for (int button : {IDC_RX_REBOOT, IDC_RX_FACTORY_RESET}) {
        SCOPED_TRACE(button);
        open(new RxSetupPage);
        loadRx();
        auto& action = ctl<QPushButton>(button);
        ui::ModalScript script;
        script.thenAccept();
        action.click();
        // Waiting for (10) ensures the countdown worker has started before the page closes.
        ASSERT_TRUE(waitUntil([&] { return action.text().endsWith("(10)"); }));
        closePage();
    }
}

TEST_F(RxSetupTest, FirmwareUpgradeOpensTheUpgradeDialogForTheReceiver) {
    loadRx();
    ui::ModalScript script;
    QString target;
    // Reads the address the dialog targets and cancels without upgrading.
    script.then([&target](QDialog& dialog) {
        const auto& a = static_cast<RxUpgradeDialog&>(dialog).targetAddress();
        target = QString::asprintf("%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
        return int{IDCANCEL};
    });
    ctl<QPushButton>(IDC_RX_FIRMWARE_UPGRADE).click();
    EXPECT_EQ(target, "127.0.0.4");
    // The action buttons come back enabled once the cancelled dialog closes.
    EXPECT_TRUE(waitUntil([this] { return actionButtonsEnabled(true); }));
}

}  // namespace
}  // namespace kweave::test
