// The Tx setup page against simulated transmitters on loopback.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ipv4_field.h"
#include "modal.h"
#include "reply_failure.h"
#include "resource_ids.h"
#include "setup_page_fixture.h"
#include "tx_setup_page.h"
#include "tx_upgrade_dialog.h"

using kweave::setup::TxSetupPage;
using kweave::upgrade::TxUpgradeDialog;

namespace kweave::test {
namespace {

using namespace res;
using Bytes = std::vector<uint8_t>;

// Runs every test with a Tx page already open from SetUp, and txOne_ holds the simulator index of
// "Tx One".
class TxSetupTest : public SetupPageFixture {
protected:
    void SetUp() override {
        SetupPageFixture::SetUp();
        txOne_ = simIndexOf("Tx One");
        open(new TxSetupPage);
    }

    // Loads "Tx One" and waits until its status worker has seen the link up.
    // It is found by its address: a name sent or read may have renamed it.
    void loadTxOne() {
        // index stays -1 when no entry matches, and the last match wins.
        int index = -1;
        for (int i = 0; i < page().deviceArray().entryCount; ++i) {
            if (page().deviceArray().items[i].ipAddress[3] == sim().device(txOne_).ip[3]) index = i;
        }
        select(IDC_TX_DEVICE_LIST, index);
        ASSERT_TRUE(waitUntil([this] { return ctl<QPushButton>(IDC_TX_UPDATE).isEnabled(); }));
    }

    bool actionButtonsEnabled(bool enabled) {
        // True only when all four action buttons match enabled; one that differs makes it false.
        for (int id : {IDC_TX_UPDATE, IDC_TX_REBOOT, IDC_TX_FIRMWARE_UPGRADE, IDC_TX_FACTORY_RESET}) {
            if (ctl<QPushButton>(id).isEnabled() != enabled) return false;
        }
        return true;
    }

    int txOne_ = -1;
};

TEST_F(TxSetupTest, OpensWithTheTransmittersAndNothingLoaded) {
    auto& combo = ctl<QComboBox>(IDC_TX_DEVICE_LIST);
    // Only the two transmitters are listed; the receiver from devices() is not.
    EXPECT_EQ(combo.count(), 2);
    // -1 means no entry is chosen, so nothing has been loaded.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(actionButtonsEnabled(false));
    EXPECT_EQ(text(IDC_TX_LAN_VALUE), "-----");
    EXPECT_EQ(ctl<QComboBox>(IDC_TX_BAUD_RATE).currentText(), "115200");
    EXPECT_EQ(ctl<QComboBox>(IDC_TX_STREAMING_MODE).currentIndex(), -1);
    EXPECT_EQ(page().deviceIndex(), -1);
    // Opening the page sends nothing but status polls.
    EXPECT_TRUE(nonStatusCodes(sim(), false).empty());
}

TEST_F(TxSetupTest, SelectingLoadsTheTransmitterAndEnablesTheActionsOnceTheLinkIsUp) {
    // Values unlike the defaults, so what the page shows must have been read from the device.
    changeDevice(txOne_, [](sim::SimDevice& d) {
        d.groupId = 7;
        d.bitrateKbps = {12000, 6000, 1500};
        d.baudRate = 9600;
        d.multicast = true;
    });
    loadTxOne();
    EXPECT_TRUE(actionButtonsEnabled(true));
    EXPECT_EQ(text(IDC_TX_NAME_VALUE), "Tx One");
    EXPECT_EQ(text(IDC_TX_IP_VALUE), "127.0.0.2");
    EXPECT_EQ(ctl<QLineEdit>(IDC_TX_GROUP_ID).text(), "7");
    // The HD field shows the middle one of the three bitrates, 6000.
    EXPECT_EQ(ctl<QLineEdit>(IDC_TX_BITRATE_HD).text(), "6000");
    EXPECT_EQ(ctl<QComboBox>(IDC_TX_BAUD_RATE).currentText(), "9600");
    EXPECT_EQ(ctl<QComboBox>(IDC_TX_STREAMING_MODE).currentText(), "Multicast");
    EXPECT_EQ(ctl<QLineEdit>(IDC_TX_DEVICE_NAME).text(), "Tx One");
    EXPECT_EQ(text(IDC_TX_ENCODER_VERSION_VALUE), "ENC 1.0.0");
    // The status labels are filled by the status worker after loading, so they are waited for.
    EXPECT_TRUE(waitUntil([this] { return text(IDC_TX_LAN_VALUE) == "Link Up"; }));
    EXPECT_TRUE(
        waitUntil([this] { return text(IDC_TX_VIDEO_LOCK_VALUE) == "Lock" && text(IDC_TX_HDCP_VALUE) == "On"; }));
}

TEST_F(TxSetupTest, LinkGoingDownDisablesTheActions) {
    loadTxOne();
    changeDevice(txOne_, [](sim::SimDevice& d) { d.linkUp = false; });
    EXPECT_TRUE(waitUntil([this] { return text(IDC_TX_LAN_VALUE) == "Link Down" && actionButtonsEnabled(false); }));
    changeDevice(txOne_, [](sim::SimDevice& d) { d.linkUp = true; });
    EXPECT_TRUE(waitUntil([this] { return text(IDC_TX_LAN_VALUE) == "Link Up" && actionButtonsEnabled(true); }));
}

TEST_F(TxSetupTest, UnreadableStatusShowsAsUnknownAndLeavesTheActionsUsable) {
    // Every answer to code 13 from Tx One carries a bad header checksum.
    sim().setCommandFault(txOne_, 13, {.kind = sim::FaultKind::BadHeaderChecksum});
    select(IDC_TX_DEVICE_LIST, ctl<QComboBox>(IDC_TX_DEVICE_LIST).findText("Tx One"));
    // Two answered polls: the first has been shown by the time the second runs.
    ASSERT_TRUE(waitUntil([this] { return sim().requestCount(13) >= 3; }));
    // Delivers what the worker posted before the labels are read.
    QApplication::processEvents();
    EXPECT_EQ(text(IDC_TX_LAN_VALUE), "?");
    EXPECT_EQ(text(IDC_TX_VIDEO_LOCK_VALUE), "?");
    EXPECT_EQ(text(IDC_TX_HDCP_VALUE), "?");
    EXPECT_TRUE(page().findChild<QLabel*>(setup::kWorkLineName)->text().contains("status")) << "the page says why";
    EXPECT_TRUE(actionButtonsEnabled(true)) << "the device answers its settings: an Update can reach it";
}

TEST_F(TxSetupTest, ReselectingTheLoadedTransmitterReadsNothing) {
    loadTxOne();
    // Forgets the loading requests, so only those of the reselection remain.
    sim().clearRequests();
    // Chooses the entry that is already current.
    select(IDC_TX_DEVICE_LIST, ctl<QComboBox>(IDC_TX_DEVICE_LIST).currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(nonStatusCodes(sim(), false).empty());
}

TEST_F(TxSetupTest, ReselectingAnotherTransmitterLoadsIt) {
    loadTxOne();
    auto& combo = ctl<QComboBox>(IDC_TX_DEVICE_LIST);
    select(IDC_TX_DEVICE_LIST, combo.findText("Tx Two"));
    EXPECT_EQ(text(IDC_TX_IP_VALUE), "127.0.0.3");
    EXPECT_EQ(ctl<QLineEdit>(IDC_TX_GROUP_ID).text(), "2");
    EXPECT_TRUE(waitUntil([this] { return ctl<QPushButton>(IDC_TX_UPDATE).isEnabled(); }));
}

// A stored value shown as the page shows it, what the operator then does,
// and the one command the next Update sends.
struct ConversionCase {
    // The label SCOPED_TRACE shows for a failing case.
    const char* name;
    // Changes the simulated device before the page loads it; null keeps the original.
    std::function<void(sim::SimDevice&)> stored;
    int shownId;  // a combo whose current text is checked; 0 for none
    QString shownText;
    // What the operator does on the page before pressing Update.
    std::function<void(QWidget&)> edit;
    // The first non-poll command the Update sends, and the only request with this code.
    int code;
    Bytes payload;
};

// Sets the field's whole text in one call instead of key by key.
void typeInto(QWidget& page, int id, const QString& text) { ui::control<QLineEdit>(&page, id)->setText(text); }

TEST_F(TxSetupTest, UpdateSendsTheConvertedValueOfTheOneChangedSetting) {
    // Exactly 32 characters, sent as 32 bytes with no terminating 0.
    const QString name32 = QString(32, QLatin1Char('n'));
    // Each case loads a fresh page over the original device. Worked payloads: 115200 is
    // 0x0001C200, sent high byte first as 00 01 C2 00; group 65535 is FF FF; the twelve MAC
    // digits, in either letter case, become six bytes.
    const ConversionCase cases[] = {
        // A value the list has no entry for is shown as the first entry; the
        // operator choosing that entry makes the device hold it.
        {"unknown baud rate",
         [](sim::SimDevice& d) { d.baudRate = 1200; },
         IDC_TX_BAUD_RATE,
         "115200",
         [](QWidget& p) { choose(p, IDC_TX_BAUD_RATE, 0); },
         7,
         {0x00, 0x01, 0xC2, 0x00}},
        // Only 1 is on: the box shows off, and clicking it off makes the device hold that.
        {"DHCP reported as 2",
         [](sim::SimDevice& d) { d.dhcp = 2; },
         0,
         "",
         [](QWidget& p) {
             // Two clicks bring the box back to off; the Update then has to send 0, replacing the
             // stored 2.
             ui::control<QCheckBox>(&p, IDC_TX_DHCP)->click();
             ui::control<QCheckBox>(&p, IDC_TX_DHCP)->click();
         },
         1,
         {0}},
        {"HD downscale 0",
         [](sim::SimDevice& d) { d.downscaleHd = 0; },
         IDC_TX_DOWNSCALE_HD,
         "HD",
         [](QWidget& p) { choose(p, IDC_TX_DOWNSCALE_HD, 0); },
         263,
         {1, 1}},
        {"output path out of range",
         [](sim::SimDevice& d) { d.outputPath = 7; },
         IDC_TX_OUTPUT_PATH,
         "Loopthrough and Network Output",
         [](QWidget& p) { choose(p, IDC_TX_OUTPUT_PATH, 0); },
         261,
         {0}},
        {"largest bitrate",
         nullptr,
         0,
         "",
         [](QWidget& p) { typeInto(p, IDC_TX_BITRATE_FHD, "65535"); },
         257,
         {0, 0xFF, 0xFF}},
        {"largest group ID",
         nullptr,
         0,
         "",
         [](QWidget& p) { typeInto(p, IDC_TX_GROUP_ID, "65535"); },
         5,
         {0xFF, 0xFF}},
        {"twelve MAC digits",
         nullptr,
         0,
         "",
         [](QWidget& p) { typeInto(p, IDC_TX_MAC, "0a11223344FF"); },
         9,
         {0x0A, 0x11, 0x22, 0x33, 0x44, 0xFF}},
        {"multicast", nullptr, 0, "", [](QWidget& p) { choose(p, IDC_TX_STREAMING_MODE, 1); }, 47, {1}},
        // Last: the name it sends renames the entry in the device table.
        {"32-character name", nullptr, 0, "", [name32](QWidget& p) { typeInto(p, IDC_TX_DEVICE_NAME, name32); }, 29,
         Bytes(32, 'n')},
    };
    // The device as scanned, restored before every case so that one case's Update cannot leak into
    // the next.
    const sim::SimDevice original = sim().device(txOne_);
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim().setDevice(txOne_, original);
        if (c.stored) changeDevice(txOne_, c.stored);
        // open deletes the page of the case before, which closePage has only hidden.
        open(new TxSetupPage);
        loadTxOne();
        if (c.shownId) {
            EXPECT_EQ(ctl<QComboBox>(c.shownId).currentText(), c.shownText);
        }
        if (c.edit) c.edit(page());
        // Cleared after loading, so only the Update's requests are left.
        sim().clearRequests();
        press(IDC_TX_UPDATE);
        // Exactly one request with the case's code, carrying exactly the expected payload.
        EXPECT_EQ(payloadsOf(sim(), c.code), std::vector<Bytes>{c.payload});
        const std::vector<int> codes = nonStatusCodes(sim(), false);
        ASSERT_FALSE(codes.empty());
        // The changed setting's command comes before any other non-poll request.
        EXPECT_EQ(codes.front(), c.code) << "nothing else is sent first";
        // Reject hides the page; the next case opens a new one.
        closePage();
    }
}

TEST_F(TxSetupTest, ASentNameRenamesTheListedTransmitterAndTheDeviceTable) {
    loadTxOne();
    typeInto(page(), IDC_TX_DEVICE_NAME, "Stage Left");
    press(IDC_TX_UPDATE);
    // The combo entry, the name label and the shared device table all carry the sent name.
    EXPECT_EQ(ctl<QComboBox>(IDC_TX_DEVICE_LIST).currentText(), "Stage Left");
    EXPECT_EQ(text(IDC_TX_NAME_VALUE), "Stage Left");
    bool inTable = false;
    for (const DeviceEntry& entry : copyDeviceTable(DeviceKindTx))
        inTable = inTable || std::string(reinterpret_cast<const char*>(entry.name)) == "Stage Left";
    EXPECT_TRUE(inTable);
}

TEST_F(TxSetupTest, ATypedNameStopsWhereTheFieldIsFull) {
    loadTxOne();
    auto& name = ctl<QLineEdit>(IDC_TX_DEVICE_NAME);
    // Selected, so the typed keys replace the loaded name rather than add to it.
    name.selectAll();
    // 31 ASCII bytes and a two-byte character: the character does not fit.
    typeKeys(name, QString(31, QLatin1Char('a')) + QChar(0xE9));
    EXPECT_EQ(name.text(), QString(31, QLatin1Char('a')));
    sim().clearRequests();
    press(IDC_TX_UPDATE);
    // 32 bytes in all: the 31 typed and one 0, while a 32-character name goes without a 0.
    Bytes expected(31, 'a');
    expected.push_back(0);
    EXPECT_EQ(payloadsOf(sim(), 29), std::vector<Bytes>{expected});
}

// A transmitter holding values at the edges of their ranges, the one field
// the operator changes, and that change on the device: every other value
// stays exactly as it was read.
struct KeptValuesCase {
    const char* name;
    std::function<void(sim::SimDevice&)> stored;
    std::function<void(QWidget&)> edit;
    // Applies to a copy of the stored device the one change the edit should cause.
    std::function<void(sim::SimDevice&)> edited;
    int code;  // the one set command sent
};

TEST_F(TxSetupTest, UpdateSendsOnlyTheChangedFieldAndKeepsEveryValueAsRead) {
    // The stored values sit where a wrong conversion would show: range ends, values missing from
    // the lists and a name cut inside a character.
    const KeptValuesCase cases[] = {
        {"group 65535 and bitrates at both ends, streaming changed",
         [](sim::SimDevice& d) {
             d.groupId = 65535;
             // Index 2 is the SD bitrate, the one the second case edits.
             d.bitrateKbps = {65535, 0, 12345};
         },
         [](QWidget& p) { choose(p, IDC_TX_STREAMING_MODE, 1); }, [](sim::SimDevice& d) { d.multicast = true; }, 47},
        {"group 0 and values the lists do not hold, SD bitrate changed",
         [](sim::SimDevice& d) {
             d.groupId = 0;
             d.baudRate = 1200;
             d.dhcp = 2;
             d.downscaleHd = 0;
             // 1200, 2, 0 and 7 are the same values the conversion cases show as a list's first
             // entry or as off.
             d.outputPath = 7;
         },
         [](QWidget& p) { typeInto(p, IDC_TX_BITRATE_SD, "1999"); }, [](sim::SimDevice& d) { d.bitrateKbps[2] = 1999; },
         257},
        {"a 32-byte name ending in a broken character, group changed",
         [](sim::SimDevice& d) {
             // 31 ASCII bytes and then the lead byte of a two-byte UTF-8 character whose second
             // byte is missing.
             d.name = std::string(31, 'a') + "\xC3";
             // 4097 is 0x1001, so both bytes of the group are nonzero.
             d.groupId = 4097;
         },
         [](QWidget& p) { typeInto(p, IDC_TX_GROUP_ID, "9"); }, [](sim::SimDevice& d) { d.groupId = 9; }, 5},
        {"odd MAC, netmask and gateway, HD downscaling changed",
         [](sim::SimDevice& d) {
             d.mac = {0x02, 0xFF, 0x00, 0x80, 0x7F, 0x01};
             d.netmask = {255, 255, 255, 252};
             d.gateway = {127, 0, 0, 1};
         },
         [](QWidget& p) { choose(p, IDC_TX_DOWNSCALE_HD, 1); }, [](sim::SimDevice& d) { d.downscaleHd = 2; }, 263},
        {"group 65534, name changed", [](sim::SimDevice& d) { d.groupId = 65534; },
         [](QWidget& p) { typeInto(p, IDC_TX_DEVICE_NAME, "Stage Left"); },
         [](sim::SimDevice& d) { d.name = "Stage Left"; }, 29},
    };
    const sim::SimDevice original = sim().device(txOne_);
    for (const KeptValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the original device plus its own stored values.
        sim::SimDevice stored = original;
        c.stored(stored);
        sim().setDevice(txOne_, stored);
        open(new TxSetupPage);
        loadTxOne();
        c.edit(page());
        sim().clearRequests();
        press(IDC_TX_UPDATE);
        // Exactly one set command, whatever status polls came with it.
        EXPECT_EQ(setCodes(sim(), false), std::vector<int>{c.code});
        sim::SimDevice expected = stored;
        c.edited(expected);
        // Whole-device equality catches any value re-sent differently; group and name are compared
        // again so that a failure prints their values.
        EXPECT_TRUE(sim().device(txOne_) == expected) << "a value the operator did not change was sent";
        EXPECT_EQ(sim().device(txOne_).groupId, expected.groupId);
        EXPECT_EQ(sim().device(txOne_).name, expected.name);
        closePage();
    }
}

TEST_F(TxSetupTest, UpdateWithNothingChangedSendsAndReadsNothing) {
    loadTxOne();
    ui::ModalScript script;
    sim().clearRequests();
    press(IDC_TX_UPDATE);
    // An Update with no change neither sends a set command nor reads the settings again.
    EXPECT_TRUE(nonStatusCodes(sim(), false).empty());
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_TRUE(ctl<QPushButton>(IDC_TX_UPDATE).isEnabled());
}

TEST_F(TxSetupTest, UpdateStopsAtTheFirstFailedStepAndSaysWhich) {
    loadTxOne();
    // Four changes; the test expects them sent as DHCP (1), output path (261), baud rate (7), then
    // group ID (5).
    ctl<QCheckBox>(IDC_TX_DHCP).setChecked(true);
    ctl<QComboBox>(IDC_TX_OUTPUT_PATH).setCurrentIndex(2);
    ctl<QComboBox>(IDC_TX_BAUD_RATE).setCurrentIndex(1);
    typeInto(page(), IDC_TX_GROUP_ID, "9");
    // Only the baud rate command fails, so the two before it land and the group ID is never sent.
    sim().setCommandFault(txOne_, 7, {.kind = sim::FaultKind::BadHeaderChecksum});
    QString message;
    ui::ModalScript script;
    // Collects the text of every label in the warning and closes it with OK.
    script.then([&message](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) message += label->text();
        return int{IDOK};
    });
    sim().clearRequests();
    press(IDC_TX_UPDATE);

    EXPECT_EQ(nonStatusCodes(sim(), false), (std::vector<int>{1, 261, 7}));
    EXPECT_TRUE(sim().device(txOne_).dhcp);
    EXPECT_EQ(sim().device(txOne_).outputPath, 2);
    // Still the group 1 that devices() gave Tx One.
    EXPECT_EQ(sim().device(txOne_).groupId, 1);
    EXPECT_EQ(script.titles(), QStringList{"warning"});
    // The device may well have taken a value whose answer got lost.
    EXPECT_TRUE(message.contains(QString("UART baud rate got ") + core::kNoAnswerText)) << message.toStdString();
    EXPECT_FALSE(message.contains("could not be sent")) << message.toStdString();
    EXPECT_TRUE(message.contains("Not sent: the group ID.")) << message.toStdString();
    // After the failure, the Update can be pressed again.
    EXPECT_TRUE(ctl<QPushButton>(IDC_TX_UPDATE).isEnabled());
}

TEST_F(TxSetupTest, RebootCountsDownAndComesBackWithTheLink) {
    loadTxOne();
    auto& reboot = ctl<QPushButton>(IDC_TX_REBOOT);
    // Records each text the button shows, including countdown steps that replace each other
    // quickly.
    ButtonTexts texts(page(), reboot);
    ui::ModalScript script;
    // Accepts the confirmation question the click brings up.
    script.thenAccept();
    reboot.click();
    EXPECT_FALSE(reboot.isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(IDC_TX_UPDATE).isEnabled());
    ASSERT_TRUE(waitUntil([&] { return reboot.text() == "Reboot" && reboot.isEnabled(); }));
    QStringList expected{"Reboot"};
    // Thirteen texts in all: the idle text, eleven countdown steps from 10 down to 0, then the
    // idle text again.
    for (int n = 10; n >= 0; --n) expected << QString::asprintf("Reboot(%d)", n);
    expected << "Reboot";
    EXPECT_EQ(texts.texts(), expected);
    // One reboot sends code 240 exactly once.
    EXPECT_EQ(sim().requestCount(240), 1);
}

TEST_F(TxSetupTest, RebootMovesLaterExchangesToTheConfiguredAddress) {
    // The last part typed into the address field, and the address the page
    // then talks to: a field that holds no address leaves it where it was.
    const struct {
        QString lastPart;
        int reached;
    } cases[] = {{"3", 3}, {"300", 2}, {"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastPart.toStdString());
        open(new TxSetupPage);
        loadTxOne();
        ctl<ui::Ipv4Field>(IDC_TX_IP_ADDRESS).octetEdit(3)->setText(c.lastPart);
        ui::ModalScript script;
        script.thenAccept();
        ctl<QPushButton>(IDC_TX_REBOOT).click();
        // Waiting for Reboot(0) first keeps the idle text the button showed before the click from
        // ending the wait at once.
        ASSERT_TRUE(waitUntil([this] { return ctl<QPushButton>(IDC_TX_REBOOT).text() == "Reboot(0)"; }));
        ASSERT_TRUE(waitUntil([this] { return ctl<QPushButton>(IDC_TX_REBOOT).text() == "Reboot"; }));
        const int index = ctl<QComboBox>(IDC_TX_DEVICE_LIST).currentIndex();
        // The address stored for the current entry shows where the page now talks to.
        EXPECT_EQ(page().deviceArray().items[index].ipAddress[3], c.reached);
        closePage();
    }
}

TEST_F(TxSetupTest, FactoryResetWaitsForTheLinkThenReloads) {
    loadTxOne();
    changeDevice(txOne_, [](sim::SimDevice& d) { d.linkUp = false; });
    auto& reset = ctl<QPushButton>(IDC_TX_FACTORY_RESET);
    ui::ModalScript script;
    script.thenAccept();
    reset.click();
    // The actions are disabled as soon as the reset starts.
    EXPECT_TRUE(actionButtonsEnabled(false));
    // The idle text returns when the countdown ends; the link is still down, so the page waits for
    // it.
    ASSERT_TRUE(waitUntil([&] { return reset.text() == "Factory Reset"; }));
    const int linkAsks = sim().requestCount(13);
    // More than two further status requests show the wait keeps asking for the link without
    // enabling the actions.
    ASSERT_TRUE(waitUntil([&] { return sim().requestCount(13) > linkAsks + 2; }));
    EXPECT_TRUE(actionButtonsEnabled(false));
    sim().clearRequests();
    changeDevice(txOne_, [](sim::SimDevice& d) { d.linkUp = true; });
    ASSERT_TRUE(waitUntil([this] { return actionButtonsEnabled(true); }));
    // Requests were cleared after the reset had been sent, so 0 means it was not sent again while
    // waiting.
    EXPECT_EQ(sim().requestCount(35), 0);
    EXPECT_GE(sim().requestCount(31), 1) << "the settings are read again";
}

TEST_F(TxSetupTest, FactoryResetGivesUpOnADeviceThatDoesNotComeBack) {
    // A 100 ms link wait makes the page give up soon.
    setup::setupTiming().factoryResetLinkWaitMs = 100;
    loadTxOne();
    changeDevice(txOne_, [](sim::SimDevice& d) { d.linkUp = false; });
    ui::ModalScript script;
    // Two accepts: the confirmation, then the warning when the wait gives up.
    script.thenAccept().thenAccept();
    ctl<QPushButton>(IDC_TX_FACTORY_RESET).click();
    ASSERT_TRUE(waitUntil([&] { return script.remaining() == 0; }));
    EXPECT_EQ(script.titles(), (QStringList{"warning", "warning"})) << "the question, then the warning";
    // The reset itself went out once even though the device never came back.
    EXPECT_EQ(sim().requestCount(35), 1);
}

TEST_F(TxSetupTest, ClosingDuringACountdownEndsTheWorker) {
    // One second per step keeps the countdown running while the page closes.
    setup::setupTiming().countdownStepMs = 1000;
    for (int button : {IDC_TX_REBOOT, IDC_TX_FACTORY_RESET}) {
        SCOPED_TRACE(button);
        open(new TxSetupPage);
        loadTxOne();
        auto& action = ctl<QPushButton>(button);
        ui::ModalScript script;
        script.thenAccept();
        action.click();
        // The first step is showing, so the worker is in mid-countdown when the page is rejected
        // and later destroyed.
        ASSERT_TRUE(waitUntil([&] { return action.text().endsWith("(10)"); }));
        closePage();
    }
}

TEST_F(TxSetupTest, ClosingDuringTheFactoryResetLinkWaitEndsTheWorker) {
    loadTxOne();
    changeDevice(txOne_, [](sim::SimDevice& d) { d.linkUp = false; });
    auto& reset = ctl<QPushButton>(IDC_TX_FACTORY_RESET);
    ui::ModalScript script;
    script.thenAccept();
    reset.click();
    // The link is down, so the worker is in its 120000 ms link wait when the page closes.
    ASSERT_TRUE(waitUntil([&] { return reset.text() == "Factory Reset"; }));
    closePage();
}

TEST_F(TxSetupTest, FirmwareUpgradeOpensTheUpgradeDialogForTheTransmitter) {
    loadTxOne();
    ui::ModalScript script;
    QString target;
    script.then([&target](QDialog& dialog) {
        // The dialog that opens is cast to TxUpgradeDialog to read the address it would upgrade.
        const auto& a = static_cast<TxUpgradeDialog&>(dialog).targetAddress();
        target = QString::asprintf("%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
        // Cancel, so no upgrade runs.
        return int{IDCANCEL};
    });
    ctl<QPushButton>(IDC_TX_FIRMWARE_UPGRADE).click();
    EXPECT_EQ(target, "127.0.0.2");
    // After the dialog closes, the actions come back once the status worker sees the link up
    // again.
    EXPECT_TRUE(waitUntil([this] { return actionButtonsEnabled(true); })) << "the status worker runs again";
}

}  // namespace
}  // namespace kweave::test
