// Update and Select Mode on the Device Scan Page against simulated devices.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device_row.h"
#include "device_text.h"
#include "dialog_builder.h"
#include "drop_down_combo.h"
#include "modal.h"
#include "mode_rows.h"
#include "report_list.h"
#include "resource_ids.h"
#include "scan_page_harness.h"
#include "reply_failure.h"
#include "mode_file_xml.h"

using kweave::scanpage::ScanPage;

namespace kweave::test {
namespace {

using namespace kweave::res;
using fleet::ModeFileXml;
using fleet::ModeRows;
using Bytes = std::vector<uint8_t>;

// Column indices shared by the Tx and Rx report lists, in the order the mode rows below also use
// (device ID, name, group, MAC); rowOf finds a device's row through the Mac column.
enum Column { DeviceId = 0, Name = 1, Group = 2, Mac = 3 };

// Request codes as the simulator records them: tests compare each RecordedRequest's code with
// these to tell a group ID, name or device ID write apart.
constexpr int kSetGroupId = 80;
constexpr int kSetName = 84;
constexpr int kSetDeviceId = 88;

// Formats the device MAC with the same helper that fills the list's Mac column, so the text can be
// looked up there.
QString macOf(const sim::SimDevice& device) { return devicelist::macText(device.mac.data()); }

// Expected name value: the string's bytes, zero-padded to kDeviceNameSize, or cut to it when
// longer; "Lobby" gives five bytes followed by zeros up to the field size.
Bytes nameBytes(const std::string& name) {
    Bytes bytes(name.begin(), name.end());
    bytes.resize(kDeviceNameSize, 0);
    return bytes;
}

// Expected request payload: the device's MAC bytes first, then the value, e.g. a group of 3
// becomes MAC followed by 0x00 0x03.
Bytes withMac(const sim::SimDevice& device, Bytes value) {
    Bytes payload(device.mac.begin(), device.mac.end());
    payload.insert(payload.end(), value.begin(), value.end());
    return payload;
}

// strnlen stops at the first zero byte or at kDeviceNameSize, so a name that fills the whole field
// without a terminator is still read only to the field's end.
std::string nameOf(const DeviceEntry& entry) {
    return std::string(reinterpret_cast<const char*>(entry.name),
                       strnlen(reinterpret_cast<const char*>(entry.name), kDeviceNameSize));
}

// Devices 0 and 1 transmit, 2 receives; the receiver's name is not ASCII.
class UpdateTest : public ScanPageTest {
protected:
    // Three simulated devices; the two numbers after the name show up in the lists as device ID
    // and group, e.g. the receiver scans in with group 1, which the rescan test expects back after
    // a scan.
    std::vector<sim::SimDevice> devices() override {
        return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
                testDevice(DeviceKindRx, "Wohnzimmer Süd ✓", 4, 1)};
    }

    // One scan fills both lists before every test; the recorded requests are then cleared so the
    // discovery traffic of that scan is never counted as something Update sent.
    void SetUp() override {
        ScanPageTest::SetUp();
        scan();
        ASSERT_EQ(txList().rowCount(), 2);
        ASSERT_EQ(rxList().rowCount(), 1);
        sim().clearRequests();
    }

    // Picks the list by the simulated device's kind, so callers pass device indices, not rows.
    QTableWidget& listOf(int deviceIndex) {
        return sim().device(deviceIndex).kind == DeviceKindTx ? txList() : rxList();
    }

    // The row is found by MAC text, not by index, because list order need not follow device order;
    // indexOf yields -1 when the device has no row.
    int rowOf(int deviceIndex) {
        return static_cast<int>(columnTexts(listOf(deviceIndex), Mac).indexOf(macOf(sim().device(deviceIndex))));
    }

    // ASSERT_GE in a void helper returns only from the helper: the calling test goes on, but the
    // edit is skipped when the row is missing.
    void edit(int deviceIndex, int column, const QString& text) {
        const int row = rowOf(deviceIndex);
        ASSERT_GE(row, 0);
        ui::setReportText(listOf(deviceIndex), row, column, text);
    }

    // Reads what the list shows, which may be an unsent value, unlike entryOf, which reads the
    // database.
    QString cell(int deviceIndex, int column) {
        return ui::reportText(listOf(deviceIndex), rowOf(deviceIndex), column);
    }

    // Searches a copy of the device table of the device's kind for a matching MAC.
    DeviceEntry entryOf(int deviceIndex) {
        const sim::SimDevice device = sim().device(deviceIndex);
        for (const DeviceEntry& entry : copyDeviceTable(device.kind))
            if (std::equal(device.mac.begin(), device.mac.end(), entry.mac)) return entry;
        // A missing entry is a non-fatal failure; the zeroed entry returned then makes the
        // caller's comparisons fail rather than crash.
        ADD_FAILURE() << "no database entry for device " << deviceIndex;
        return DeviceEntry{};
    }

    // Presses Update and waits until every value has been tried.
    void update() {
        // The click only starts the run; waitUntil spins until the page reports it has ended, and
        // the extra processEvents handles what the run's end posted before the test checks the
        // lists.
        button(IDC_SCAN_UPDATE).click();
        ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
        QApplication::processEvents();
    }

    // Chooses a mode in the Select Mode combo as the mouse does.
    void selectMode(const QString& name) {
        // Opening the popup, changing the index and closing it mirrors a mouse choice, so the page
        // handles the change as an operator's selection.
        auto* combo = ui::control<ui::DropDownCombo>(&page(), IDC_SCAN_MODE_COMBO);
        combo->showPopup();
        combo->setCurrentIndex(combo->findText(name));
        combo->hidePopup();
        QApplication::processEvents();
    }

    // The page activated again, as a visit to the other tab does.
    void switchTabs() {
        // Hiding and showing the page runs its activation handling, which rebuilds the rows; tests
        // use it to check which values survive a rebuild.
        page().hide();
        page().show();
        QApplication::processEvents();
    }

    // The text of the warning the next modal run shows, which it accepts.
    static ui::ModalResponder readWarning(QString* message) {
        // The pointer is captured by value, so the QString must outlive the script's run; a dialog
        // without that label leaves the message untouched.
        return [message](QDialog& dialog) {
            if (auto* label = ui::control<QLabel>(&dialog, IDC_OK_MESSAGE)) *message = label->text();
            return IDOK;
        };
    }

    // Answers the close question with the button of that text.
    static ui::ModalResponder answer(const QString& buttonText, QString* question) {
        // Reads the question from the message box's standard label, then clicks the button whose
        // text matches; when none matches nothing is clicked, and the returned code is IDCANCEL
        // either way.
        return [buttonText, question](QDialog& dialog) {
            if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) *question = label->text();
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                if (b->text() == buttonText) {
                    b->click();
                    break;
                }
            }
            return IDCANCEL;
        };
    }
};

// With every list value equal to the database, Update must send nothing and show no dialog.
TEST_F(UpdateTest, WithoutEditsNothingIsSent) {
    ui::ModalScript script;
    update();
    EXPECT_TRUE(sim().requests().empty());
    EXPECT_EQ(script.unanswered(), 0);
}

// Each case edits one value, updates, checks the single request and the database, then updates
// again; edits of earlier cases stay sent, so each Update sees only its own change.
TEST_F(UpdateTest, AnEditedValueGoesOnceToItsDeviceAndTheDatabaseFollows) {
    struct Case {
        const char* what;
        int device;
        int column;
        QString text;
        int code;
        Bytes value;
    };
    // Worked values: a group of "3" goes out as two bytes 0x00 0x03, a device ID of "42" as one
    // byte 42, and names as zero-padded bytes, including text outside ASCII.
    const Case cases[] = {
        {"Tx name", 0, Name, QStringLiteral("Lobby"), kSetName, nameBytes("Lobby")},
        {"Rx TX Connected", 2, Group, QStringLiteral("3"), kSetGroupId, {0x00, 0x03}},
        {"Tx device ID", 1, DeviceId, QStringLiteral("42"), kSetDeviceId, {42}},
        {"Rx name outside ASCII", 2, Name, QString::fromUtf8("Büro 東"), kSetName, nameBytes("Büro 東")},
    };
    ui::ModalScript script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit(c.device, c.column, c.text);
        // Clearing after the edit makes the count below cover this Update alone.
        sim().clearRequests();
        update();

        const std::vector<sim::RecordedRequest> sent = sim().requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, c.code);
        // Every value goes over the non-TCP path here.
        EXPECT_FALSE(sent[0].overTcp);
        EXPECT_EQ(sent[0].payload, withMac(sim().device(c.device), c.value));

        const DeviceEntry entry = entryOf(c.device);
        // Turns the stored field back into the list's text form for the edited column, so it can
        // be compared with what was typed.
        const QString stored = c.column == Name    ? devicelist::nameText(entry.name)
                               : c.column == Group ? QString::number(entry.groupId)
                                                   : QString::number(entry.deviceId);
        EXPECT_EQ(stored, c.text);

        // Sent values match the database now: a second Update is silent.
        sim().clearRequests();
        update();
        EXPECT_TRUE(sim().requests().empty());
    }
    // The simulated devices, not only the database, now hold the last group and the first name.
    EXPECT_EQ(sim().device(2).groupId, 3);
    EXPECT_EQ(sim().device(0).name, "Lobby");
    EXPECT_EQ(script.unanswered(), 0);
}

// A silent fault makes device 0 ignore name writes without replying; the group edit on the
// receiver has no fault and should go through in the same run.
TEST_F(UpdateTest, AFailedValueStaysPendingAndIsReportedInOneWarning) {
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    edit(2, Group, QStringLiteral("3"));

    QString message;
    ui::ModalScript script;
    // The single queued responder records the warning text and accepts it.
    script.then([&](QDialog& dialog) {
        message = ui::control<QLabel>(&dialog, IDC_OK_MESSAGE)->text();
        return IDOK;
    });
    update();

    // Exactly one dialog, the warning, covers the failed value; the successful group change is not
    // listed in it.
    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_TRUE(message.contains(QStringLiteral("Tx One: name \"Lobby\""))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Wohnzimmer"))) << message.toStdString();
    // The device said nothing: it may have taken the name all the same.
    EXPECT_TRUE(message.contains(QStringLiteral("Tx One: name \"Lobby\": ") + QString::fromUtf8(core::kNoAnswerText)))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Not sent"))) << message.toStdString();
    EXPECT_EQ(sim().device(0).name, "Lobby") << "the silent device did take it";
    // The failed name is still only in the list; the group change went through.
    EXPECT_EQ(nameOf(entryOf(0)), "Tx One");
    EXPECT_EQ(cell(0, Name), "Lobby");
    EXPECT_EQ(entryOf(2).groupId, 3);

    // With the fault cleared, only the pending name is sent again; the group, already in the
    // database, is not.
    sim().clearFaults();
    sim().clearRequests();
    update();
    ASSERT_EQ(sim().requests().size(), 1u);
    EXPECT_EQ(sim().requests()[0].code, kSetName);
    EXPECT_EQ(nameOf(entryOf(0)), "Lobby");
    // The successful retry adds no dialog, so the title list still holds only the first warning.
    EXPECT_EQ(script.titles().size(), 1);
    EXPECT_EQ(script.unanswered(), 0);
}

// 30 'n' bytes plus a three-byte character exceed the 32-byte name field, so the character cannot
// fit in the two bytes left and the value is cut to the 30 'n' bytes rather than split
// mid-character.
TEST_F(UpdateTest, ANameTooLongForTheFieldIsSentCutAndThenShownCut) {
    const QString longName = QString::fromUtf8(std::string(30, 'n') + "€ and more");
    const std::string cut(30, 'n');
    edit(1, Name, longName);
    update();

    ASSERT_EQ(sim().requestCount(kSetName), 1);
    EXPECT_EQ(sim().requests()[0].payload, withMac(sim().device(1), nameBytes(cut)));
    EXPECT_EQ(sim().device(1).name, cut);
    // After the write the list shows the cut name, which matches the database, so the second
    // Update below is silent.
    EXPECT_EQ(cell(1, Name), QString::fromStdString(cut));

    sim().clearRequests();
    update();
    EXPECT_TRUE(sim().requests().empty());
}

// Builds a mode file by hand; the mode rows use the column order device ID, name, group, MAC, and
// the Ghost MAC belongs to no simulated device.
TEST_F(UpdateTest, SelectModeLoadsTheModeAndUpdateSendsToDevicesPresentAndNamesTheOthers) {
    const QString ghostMac = QStringLiteral("0A0B0C0D0E0F");
    const std::string tx0 = macOf(sim().device(0)).toStdString();
    const std::string rx = macOf(sim().device(2)).toStdString();
    const ModeRows txRows{{"2", "Tx One", "5", tx0}, {"9", "Ghost", "4", ghostMac.toStdString()}};
    const ModeRows rxRows{{"4", "Wohnzimmer Süd ✓", "5", rx}};
    const ModeFileXml store(modeFile());
    // Modes are added in the order morning, Evening, after hours, yet the combo is expected to
    // list them alphabetically without regard to case.
    store.addXmlModeNode("morning", ModeRows{}, ModeRows{});
    store.addXmlModeNode("Evening", txRows, rxRows);
    store.addXmlModeNode("after hours", ModeRows{}, ModeRows{});

    // Reloads the combo from the file; nothing is selected afterwards, so index -1.
    page().initCmbModeList(QString());
    auto* combo = ui::control<ui::DropDownCombo>(&page(), IDC_SCAN_MODE_COMBO);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    EXPECT_EQ(items, QStringList({"after hours", "Evening", "morning"}));
    EXPECT_EQ(combo->currentIndex(), -1);

    const QString txTitle = ui::control<QGroupBox>(&page(), IDC_SCAN_TX_GROUP)->title();
    combo->showPopup();
    // Index 1 is "Evening" in the sorted list.
    combo->setCurrentIndex(1);
    combo->hidePopup();
    // Loading a mode fills the lists from the file, not from the devices, and sends nothing; the
    // wait covers a load that finishes after the call returns.
    ASSERT_TRUE(waitUntil([&] { return columnTexts(txList(), Name) == QStringList({"Tx One", "Ghost"}); }));

    EXPECT_EQ(columnTexts(txList(), Group), QStringList({"5", "4"}));
    EXPECT_EQ(columnTexts(txList(), Mac), QStringList({QString::fromStdString(tx0), ghostMac}));
    EXPECT_EQ(columnTexts(rxList(), Name), QStringList({QString::fromUtf8("Wohnzimmer Süd ✓")}));
    // Both before and after loading the Tx list holds two rows, so the count in the title is
    // unchanged.
    EXPECT_EQ(ui::control<QGroupBox>(&page(), IDC_SCAN_TX_GROUP)->title(), txTitle);
    EXPECT_TRUE(sim().requests().empty());

    ui::ModalScript script;
    QString message;
    script.then([&](QDialog& dialog) {
        message = ui::control<QLabel>(&dialog, IDC_OK_MESSAGE)->text();
        return IDOK;
    });
    // Only values that differ from the database go out: both present devices had group 1 and the
    // mode gives 5, while their IDs and names match, so two group writes result.
    update();
    const std::vector<sim::RecordedRequest> sent = sim().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, kSetGroupId);
    EXPECT_EQ(sent[0].payload, withMac(sim().device(0), {0x00, 0x05}));
    EXPECT_EQ(sent[1].code, kSetGroupId);
    EXPECT_EQ(sent[1].payload, withMac(sim().device(2), {0x00, 0x05}));
    // The absent device got no command; the warning says so.
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_TRUE(message.contains(QStringLiteral("Ghost (Tx 0A0B0C0D0E0F): not found by the scan")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Tx One"))) << message.toStdString();
}

// The silent name keeps the worker busy, leaving time to inspect the window while the run is still
// going.
TEST_F(UpdateTest, ValuesGoOutOnAWorkerWhileTheWindowShowsItIsSending) {
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    ui::ModalScript script;
    script.thenAccept();
    button(IDC_SCAN_UPDATE).click();

    // Back in the event loop at once, with everything that reaches the
    // devices or rebuilds the lists locked.
    EXPECT_TRUE(page().updateRunning());
    // Update, Start, both setup buttons and the mode combo are locked so that no second exchange
    // or list rebuild can start mid-run.
    for (int id : {IDC_SCAN_UPDATE, IDC_SCAN_START, IDC_SCAN_TX_SETUP, IDC_SCAN_RX_SETUP})
        EXPECT_FALSE(button(id).isEnabled()) << id;
    EXPECT_FALSE(ui::control<QWidget>(&page(), IDC_SCAN_MODE_COMBO)->isEnabled());
    EXPECT_TRUE(page().statusText().startsWith(QStringLiteral("Sending"))) << page().statusText().toStdString();

    // The run ends only after the silent device's wait, and its warning is accepted by the queued
    // responder.
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning() && script.titles().size() == 1; }));
    for (int id : {IDC_SCAN_UPDATE, IDC_SCAN_START, IDC_SCAN_TX_SETUP, IDC_SCAN_RX_SETUP})
        EXPECT_TRUE(button(id).isEnabled()) << id;
    EXPECT_TRUE(page().statusText().isEmpty());
    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_EQ(sim().requestCount(kSetName), 1);
}

// The name write is silent, so the worker holds it while the page is rebuilt; the group write on
// the receiver follows after it.
TEST_F(UpdateTest, RowsRebuiltByATabSwitchWhileValuesGoOutShowWhatWasSent) {
    // The silent transmitter holds the worker while the page is activated
    // again; the receiver's group goes out after that.
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    edit(2, Group, QStringLiteral("3"));
    ui::ModalScript script;
    script.thenAccept();  // the silent name's warning
    button(IDC_SCAN_UPDATE).click();
    // Waiting for the first name request makes sure the run is in progress before the rebuild.
    ASSERT_TRUE(waitUntil([&] { return sim().requestCount(kSetName) == 1; }));
    page().hide();
    page().show();
    EXPECT_EQ(cell(2, Group), "3") << "the rebuilt row keeps the value on its way";
    EXPECT_EQ(cell(0, Name), "Lobby") << "and the one still waiting for its answer";
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning() && script.titles().size() == 1; }));

    // Once the run ends, the receiver's group is on the device and the rebuilt row still shows it.
    EXPECT_EQ(sim().device(2).groupId, 3);
    EXPECT_EQ(cell(2, Group), "3");
    sim().clearFaults();
    sim().clearRequests();
    // The retry sends only the unanswered name; the rebuilt rows caused no extra writes.
    update();
    // Only the name that got no answer goes again; nothing is sent back.
    ASSERT_EQ(sim().requests().size(), 1u);
    EXPECT_EQ(sim().requests()[0].code, kSetName);
    EXPECT_EQ(sim().device(0).name, "Lobby");
    EXPECT_EQ(sim().device(2).groupId, 3);
}

// Builds its own page, so the fixture's page plays no part; the host is handed in through the
// wiring only in the second round.
TEST_F(UpdateTest, ClosingThePageWhileValuesGoOutLeavesNoWorkBehind) {
    // Without a host the page waits for the value in flight as it goes;
    // with one it hands the exchange over and waits for nothing.
    for (const bool withHost : {false, true}) {
        SCOPED_TRACE(withHost ? "with a host" : "without a host");
        sim().clearRequests();
        scanpage::ScanPageWiring wiring;
        if (withHost) wiring.host = &host();
        auto closing = std::make_unique<ScanPage>(wiring, modeFile());
        closing->show();
        // Fills the new page's lists from the devices without a scan.
        closing->fillListsFromDevices();
        auto* list = ui::control<QTableWidget>(closing.get(), IDC_SCAN_TX_LIST);
        sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
        // Renames every Tx row, so more than one name would go out if the run kept going.
        for (int row = 0; row < list->rowCount(); ++row)
            ui::setReportText(*list, row, Name, QStringLiteral("Renamed %1").arg(row));
        ui::control<QPushButton>(closing.get(), IDC_SCAN_UPDATE)->click();
        ASSERT_TRUE(closing->updateRunning());
        // Closed while the first device keeps the Update waiting for its answer.
        ASSERT_TRUE(waitUntil([&] { return sim().requestCount(kSetName) == 1; }));
        // Destroying the page while the first name waits for its answer; with a host the test
        // expects the host to keep one piece of work and join it.
        closing.reset();
        EXPECT_EQ(host().kept(), withHost ? 1 : 0);
        EXPECT_EQ(host().joinAll(), withHost ? 1 : 0);
        QApplication::processEvents();
        // The Update stopped after the value in flight: the second name never
        // went out, and nothing reached the dead page.
        EXPECT_EQ(sim().requestCount(kSetName), 1);
        sim().clearFaults();
    }
}

// closesNow is what mayClose returns; closesAfterSending is whether its callback ran by the end;
// namesSent counts name writes.
struct CloseCase {
    const char* what;
    bool edited;
    QString answer;  // empty: no question expected
    bool closesNow;
    bool closesAfterSending;
    int namesSent;
};

// Covers each answer to the close question; Discard lets the window close but leaves the edit in
// the lists, which is why hasUnsentEdits stays true for it.
TEST_F(UpdateTest, ClosingWithUnsentEditsAsksFirst) {
    const CloseCase cases[] = {
        {"no edits", false, QString(), true, false, 0},
        {"Cancel keeps the window and the edit", true, QStringLiteral("Cancel"), false, false, 0},
        {"Discard closes without sending", true, QStringLiteral("Discard"), true, false, 0},
        {"Send sends, then closes", true, QStringLiteral("Send"), false, true, 1},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case refills the lists from the devices and uses a name made from its own label, so
        // the edit differs from what earlier cases left.
        page().fillListsFromDevices();
        sim().clearRequests();
        if (c.edited) edit(0, Name, QStringLiteral("Lobby %1").arg(c.what));
        QString question;
        ui::ModalScript script;
        if (!c.answer.isEmpty()) script.then(answer(c.answer, &question));
        bool closed = false;
        // Send makes mayClose return false at once and run the callback only after the values have
        // gone out.
        EXPECT_EQ(page().mayClose([&] { closed = true; }), c.closesNow);
        ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
        QApplication::processEvents();
        EXPECT_EQ(closed, c.closesAfterSending);
        EXPECT_EQ(script.unanswered(), 0);
        if (!c.answer.isEmpty()) {
            EXPECT_TRUE(question.contains(QStringLiteral("Send the changes first?"))) << question.toStdString();
        }
        EXPECT_EQ(sim().requestCount(kSetName), c.namesSent);
        // Only Send clears the pending state; Cancel and Discard leave the edit pending.
        EXPECT_EQ(page().hasUnsentEdits(), c.edited && c.answer != QStringLiteral("Send"));
    }
}

// A two-second scan is still running when the Send answer is given.
TEST_F(UpdateTest, SendChosenDuringAScanSendsOnceTheScanEndsAndThenCloses) {
    ui::control<QLineEdit>(&page(), IDC_SCAN_TIME)->setText(QStringLiteral("2"));
    button(IDC_SCAN_START).click();
    ASSERT_TRUE(waitUntil([&] { return txList().rowCount() == 2; }));
    ASSERT_FALSE(button(IDC_SCAN_START).isEnabled()) << "still scanning";
    sim().clearRequests();
    edit(0, Name, QStringLiteral("Lobby"));
    QString question;
    ui::ModalScript script;
    script.then(answer(QStringLiteral("Send"), &question));
    bool closed = false;
    // The page must wait for discovery to end before sending, then send once and close.
    EXPECT_FALSE(page().mayClose([&] { closed = true; }));
    EXPECT_EQ(sim().requestCount(kSetName), 0) << "nothing goes out while discovery runs";
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(sim().requestCount(kSetName), 1);
    EXPECT_EQ(sim().device(0).name, "Lobby");
}

// The close question is answered Send, and the silent fault then brings a warning; a failed send
// must not close the window.
TEST_F(UpdateTest, AFailedSendBeforeClosingKeepsTheWindowOpen) {
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    QString question;
    ui::ModalScript script;
    // Two responders in order: Send for the question, then accept for the warning.
    script.then(answer(QStringLiteral("Send"), &question)).thenAccept();
    bool closed = false;
    EXPECT_FALSE(page().mayClose([&] { closed = true; }));
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning() && script.titles().size() == 2; }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(script.titles().last(), "warning");
    EXPECT_TRUE(page().hasUnsentEdits());
}

// failedUpdateFirst selects values left pending by a silent Update rather than values just typed.
struct KeptCase {
    const char* what;
    bool failedUpdateFirst;  // the values are what a failed Update left
};

// In both cases the pending values must survive the rebuild of a tab switch, the group titles must
// count the rows, and the close question must still see them.
TEST_F(UpdateTest, UnsentValuesSurviveATabSwitchAndTheCountersShowTheRows) {
    const KeptCase cases[] = {{"typed", false}, {"left by a failed Update", true}};
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        page().fillListsFromDevices();
        ui::ModalScript script;
        edit(0, Name, QStringLiteral("Lobby %1").arg(c.failedUpdateFirst));
        edit(2, Group, QStringLiteral("7"));
        // Both devices take the values without answering, so the database keeps the old ones and
        // the list values stay pending.
        if (c.failedUpdateFirst) {
            sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
            sim().setCommandFault(2, kSetGroupId, sim::Fault{sim::FaultKind::Silent});
            script.thenAccept();  // the warning
            update();
            ASSERT_EQ(script.titles(), QStringList({"warning"}));
            sim().clearFaults();
        }
        sim().clearRequests();

        switchTabs();
        EXPECT_EQ(cell(0, Name), QStringLiteral("Lobby %1").arg(c.failedUpdateFirst));
        EXPECT_EQ(cell(2, Group), "7");
        EXPECT_EQ(cell(1, Name), "Tx Two");
        // The counters show two Tx rows and one Rx row, as the lists hold.
        EXPECT_EQ(groupTitle(IDC_SCAN_TX_GROUP), "Tx Device: 2");
        EXPECT_EQ(groupTitle(IDC_SCAN_RX_GROUP), "Rx Device: 1");

        // The close question still knows about them.
        QString question;
        script.then(answer(QStringLiteral("Cancel"), &question));
        EXPECT_FALSE(page().mayClose([] {}));
        EXPECT_TRUE(question.contains(QStringLiteral("Send the changes first?"))) << question.toStdString();

        // The pending name and group go out together, name first.
        update();
        ASSERT_EQ(sim().requests().size(), 2u);
        EXPECT_EQ(sim().requests()[0].code, kSetName);
        EXPECT_EQ(sim().requests()[1].code, kSetGroupId);
        EXPECT_EQ(sim().device(2).groupId, 7);
        EXPECT_FALSE(page().hasUnsentEdits());
        EXPECT_EQ(script.unanswered(), 0);
        // The next case starts from the devices as they were.
        sim().setDevice(0, testDevice(DeviceKindTx, "Tx One", 2, 1));
        sim().setDevice(2, testDevice(DeviceKindRx, "Wohnzimmer Süd ✓", 4, 1));
        scan();
    }
}

// asked is whether the confirmation appeared; replaced is whether the lists now show the chosen
// mode.
struct ReplaceCase {
    const char* what;
    const char* loadedFirst;  // a mode selected before, or nullptr
    bool typed;               // a value typed after that
    const char* selected;     // the mode chosen now
    int answer;               // to the question, when it comes
    bool asked;
    bool replaced;
};

// Two modes give Tx One group 5 or 6; only values typed into the lists raise the question, while a
// mode loaded earlier and left as is does not.
TEST_F(UpdateTest, SelectModeAsksBeforeReplacingUnsentValues) {
    const std::string tx0 = macOf(sim().device(0)).toStdString();
    const ModeFileXml store(modeFile());
    store.addXmlModeNode("Evening", ModeRows{{"2", "Tx One", "5", tx0}}, ModeRows{});
    store.addXmlModeNode("Morning", ModeRows{{"2", "Tx One", "6", tx0}}, ModeRows{});
    page().initCmbModeList(QString());

    const ReplaceCase cases[] = {
        {"a typed value, OK", nullptr, true, "Evening", IDOK, true, true},
        {"a typed value, Cancel", nullptr, true, "Evening", IDCANCEL, true, false},
        {"nothing typed", nullptr, false, "Evening", IDOK, false, true},
        {"another mode over an untouched one", "Evening", false, "Morning", IDOK, false, true},
        {"the same mode again", "Evening", false, "Evening", IDOK, false, true},
        {"a mode typed into, Cancel", "Evening", true, "Morning", IDCANCEL, true, false},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        page().fillListsFromDevices();
        ui::ModalScript script;
        // The earlier load runs before the responder is queued; a question at that point would
        // find no responder.
        if (c.loadedFirst) selectMode(QString::fromLatin1(c.loadedFirst));
        if (c.typed) edit(0, Group, QStringLiteral("9"));
        QString question;
        script.then([&](QDialog& dialog) {
            if (auto* label = ui::control<QLabel>(&dialog, IDC_OKCANCLE_MESSAGE)) question = label->text();
            return c.answer;
        });
        selectMode(QString::fromLatin1(c.selected));

        // A question consumed the queued responder, so none remains; when no question came it is
        // still queued.
        EXPECT_EQ(script.remaining() == 0, c.asked);
        if (c.asked) {
            EXPECT_EQ(script.titles(), QStringList({"warning"}));
            EXPECT_TRUE(question.contains(QStringLiteral("Update has not sent"))) << question.toStdString();
            EXPECT_TRUE(question.contains(QString::fromLatin1(c.selected))) << question.toStdString();
        }
        // Morning sets group 6, Evening group 5.
        const QString expectedGroup = QString::fromLatin1(c.selected) == "Morning" ? "6" : "5";
        // A replaced list holds the mode's single Tx row and no Rx rows, and the titles count
        // them.
        if (c.replaced) {
            EXPECT_EQ(columnTexts(txList(), Group), QStringList({expectedGroup}));
            EXPECT_EQ(rxList().rowCount(), 0);
            EXPECT_EQ(groupTitle(IDC_SCAN_TX_GROUP), "Tx Device: 1");
            EXPECT_EQ(groupTitle(IDC_SCAN_RX_GROUP), "Rx Device: 0");
        } else {
            // After Cancel the combo names no mode, since the lists no longer match one.
            EXPECT_EQ(cell(0, Group), "9") << "the typed value is still there";
            EXPECT_EQ(ui::control<ui::DropDownCombo>(&page(), IDC_SCAN_MODE_COMBO)->currentIndex(), -1)
                << "the combo names no mode the lists do not show";
        }
        EXPECT_TRUE(sim().requests().empty());
    }
}

// The mode mixes a device that answers, one that stays silent, a Tx row with no device and an Rx
// row with no name and no device; the warning has to tell each kind apart.
TEST_F(UpdateTest, TheWarningTellsSilentAndAbsentDevicesApartAndAbsentRowsAreNoUnsentEdits) {
    const std::string tx0 = macOf(sim().device(0)).toStdString();
    const std::string tx1 = macOf(sim().device(1)).toStdString();
    const ModeFileXml store(modeFile());
    store.addXmlModeNode(
        "Evening", ModeRows{{"2", "Tx One", "5", tx0}, {"3", "Tx Two", "6", tx1}, {"9", "Ghost", "4", "0A0B0C0D0E0F"}},
        ModeRows{{"7", "", "1", "0A0B0C0D0E10"}});
    page().initCmbModeList(QString());
    selectMode(QStringLiteral("Evening"));
    sim().setCommandFault(1, kSetGroupId, sim::Fault{sim::FaultKind::Silent});

    QString message;
    ui::ModalScript script;
    script.then(readWarning(&message));
    update();
    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_TRUE(message.contains(QStringLiteral("Ghost (Tx 0A0B0C0D0E0F): not found by the scan")))
        << message.toStdString();
    // An Rx row without a name is named by kind and MAC alone.
    EXPECT_TRUE(message.contains(QStringLiteral("Rx 0A0B0C0D0E10: not found by the scan"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Tx Two: group ID 6: ") + QString::fromUtf8(core::kNoAnswerText)))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Tx One"))) << message.toStdString();
    // Tx One's group 5 went through, so it is not in the warning.
    EXPECT_EQ(sim().device(0).groupId, 5);

    // What the silent device may not have taken is still pending; once it
    // is through, the absent rows alone raise no close question.
    EXPECT_TRUE(page().hasUnsentEdits());
    sim().clearFaults();
    script.then(readWarning(&message));
    // After a clean retry only the absent rows are reported.
    update();
    EXPECT_FALSE(message.contains(QStringLiteral("Tx Two"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Ghost"))) << message.toStdString();
    EXPECT_FALSE(page().hasUnsentEdits());
    bool closed = false;
    EXPECT_TRUE(page().mayClose([&] { closed = true; }));
    EXPECT_EQ(script.titles().size(), 2) << "no question before closing";
    EXPECT_EQ(script.unanswered(), 0);
}

// mayClose is the expected result of mayEscape.
struct EscapeCase {
    const char* what;
    bool scanning;
    QString answer;  // empty: no question expected
    bool mayClose;
};

// Escape asks only while a scan runs; Close lets the page go, Cancel keeps it.
TEST_F(UpdateTest, EscapeDuringAScanAsksFirst) {
    const EscapeCase cases[] = {
        {"nothing running", false, QString(), true},
        {"a scan, Cancel", true, QStringLiteral("Cancel"), false},
        {"a scan, Close", true, QStringLiteral("Close"), true},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.scanning) {
            // A one-second scan is running when Escape is checked.
            ui::control<QLineEdit>(&page(), IDC_SCAN_TIME)->setText(QStringLiteral("1"));
            button(IDC_SCAN_START).click();
        }
        QString question;
        ui::ModalScript script;
        if (!c.answer.isEmpty()) script.then(answer(c.answer, &question));
        EXPECT_EQ(page().mayEscape(), c.mayClose);
        EXPECT_EQ(script.unanswered(), 0);
        // Every queued responder was used, and no dialog came that was not queued.
        EXPECT_EQ(script.remaining(), 0u);
        if (!c.answer.isEmpty())
            EXPECT_TRUE(question.contains(QStringLiteral("A scan is running"))) << question.toStdString();
        // Each case waits for any scan to end before the next starts.
        ASSERT_TRUE(waitUntil([&] { return !page().scanRunning(); }));
    }
}

struct CloseDuringUpdateCase {
    const char* what;
    QString answer;
    bool closed;
};

// Closing while Update runs always asks; only the "Close when sent" answer closes, and only after
// sending.
TEST_F(UpdateTest, ClosingWhileUpdateSendsSaysSoAndClosesOnlyWhenAsked) {
    const CloseDuringUpdateCase cases[] = {
        {"Cancel keeps the window", QStringLiteral("Cancel"), false},
        {"closes once the values are out", QStringLiteral("Close when sent"), true},
    };
    for (const CloseDuringUpdateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A slow answer keeps the value on its way while the window is closed.
        sim::Fault slow{sim::FaultKind::Delay};
        slow.delayMs = 500;
        sim().setCommandFault(0, kSetName, slow);
        // The name depends on the case, so each round has a value to send.
        edit(0, Name, QStringLiteral("Lobby %1").arg(c.closed));
        button(IDC_SCAN_UPDATE).click();
        ASSERT_TRUE(page().updateRunning());

        QString question;
        ui::ModalScript script;
        script.then(answer(c.answer, &question));
        bool closed = false;
        EXPECT_FALSE(page().mayClose([&] { closed = true; }));
        EXPECT_TRUE(question.contains(QStringLiteral("Update is still sending"))) << question.toStdString();
        // The status line is checked only while the run lasts, since the delay may have passed
        // during the question.
        if (c.closed && page().updateRunning())
            EXPECT_TRUE(page().statusText().contains(QStringLiteral("closes when they are sent")))
                << page().statusText().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
        QApplication::processEvents();
        EXPECT_EQ(closed, c.closed);
        // The name reaches the device in both cases; Cancel only keeps the window.
        EXPECT_EQ(sim().device(0).name, QStringLiteral("Lobby %1").arg(c.closed).toStdString());
        EXPECT_EQ(script.unanswered(), 0);
        sim().clearFaults();
    }
}

// Names as devices may hold them: the whole 32-byte field, ending inside a
// character or holding a byte that is no UTF-8 at all.
class BrokenNames : public UpdateTest {
protected:
    // 31 letters and a lone lead byte fill the 32-byte field.
    static std::string cutInsideACharacter() { return std::string(31, 'a') + "\xC3"; }
    static std::string cutThreeByteCharacter() { return std::string(30, 'b') + "\xE2\x82"; }
    static std::string strayByte() { return "Hall \xFF East"; }

    std::vector<sim::SimDevice> devices() override {
        return {testDevice(DeviceKindTx, cutInsideACharacter(), 2, 1),
                testDevice(DeviceKindTx, cutThreeByteCharacter(), 3, 2), testDevice(DeviceKindRx, strayByte(), 4, 1)};
    }
};

// Editing other columns must not write back the shown name, which differs from the stored bytes.
TEST_F(BrokenNames, AnUpdateOfAnotherValueLeavesTheNameAsTheDeviceHoldsIt) {
    ASSERT_TRUE(cell(0, Name).endsWith(QChar(0xFFFD))) << "the list shows what cannot be decoded as such";
    EXPECT_FALSE(page().hasUnsentEdits());
    edit(0, Group, QStringLiteral("5"));
    edit(1, DeviceId, QStringLiteral("9"));
    edit(2, Group, QStringLiteral("6"));
    ui::ModalScript script;
    update();
    std::vector<int> codes;
    for (const sim::RecordedRequest& request : sim().requests()) codes.push_back(request.code);
    // Only the edited group and ID values go out, in list order.
    EXPECT_EQ(codes, (std::vector<int>{kSetGroupId, kSetDeviceId, kSetGroupId}));
    // The stored bytes on each device are unchanged.
    EXPECT_EQ(sim().device(0).name, cutInsideACharacter());
    EXPECT_EQ(sim().device(1).name, cutThreeByteCharacter());
    EXPECT_EQ(sim().device(2).name, strayByte());
    EXPECT_FALSE(page().hasUnsentEdits());
    EXPECT_TRUE(script.titles().isEmpty());

    // A tab switch keeps no name as an edit either.
    switchTabs();
    sim().clearRequests();
    update();
    EXPECT_TRUE(sim().requests().empty());
}

// asked is whether the confirmation came; scanned is whether the scan ran.
struct RescanCase {
    const char* what;
    bool typed;
    int answer;  // to the question, when it comes
    bool asked;
    bool scanned;
};

// Start asks before throwing away typed values; a rescan never sends the typed group.
TEST_F(UpdateTest, StartScanAsksBeforeDroppingUnsentValues) {
    const RescanCase cases[] = {
        {"nothing typed", false, IDOK, false, true},
        {"a typed value, Cancel", true, IDCANCEL, true, false},
        {"a typed value, OK", true, IDOK, true, true},
    };
    for (const RescanCase& c : cases) {
        SCOPED_TRACE(c.what);
        page().fillListsFromDevices();
        // Typing group 9 makes a value that a rescan would drop.
        if (c.typed) edit(2, Group, QStringLiteral("9"));
        sim().clearRequests();
        QString question;
        ui::ModalScript script;
        script.then([&](QDialog& dialog) {
            if (auto* label = ui::control<QLabel>(&dialog, IDC_OKCANCLE_MESSAGE)) question = label->text();
            return c.answer;
        });
        button(IDC_SCAN_START).click();
        // A question consumed the queued responder; without one it is still queued.
        EXPECT_EQ(script.remaining() == 0, c.asked);
        if (c.asked) EXPECT_TRUE(question.contains(QStringLiteral("Scan again"))) << question.toStdString();
        EXPECT_EQ(page().scanRunning(), c.scanned);
        ASSERT_TRUE(waitUntil([&] { return !page().scanRunning(); }));
        // Waits for the Rx row and for the progress bar back at zero before checking the cell.
        ASSERT_TRUE(waitUntil([&] { return rxList().rowCount() == 1 && progress().value() == 0; }));
        EXPECT_EQ(sim().requestCount(kDiscoveryRequestCode) > 0, c.scanned);
        // A scan resets the receiver's group to the device's 1; Cancel keeps 9.
        EXPECT_EQ(cell(2, Group), c.scanned ? "1" : "9");
        EXPECT_TRUE(sim().requestCount(kSetGroupId) == 0);
    }
}

// Each action is checked with an editor still open: mayClose must return true, and Update must
// send nothing.
TEST_F(UpdateTest, ACellStillBeingEditedIsNeverReadAsAValue) {
    // The operator has typed a digit into the receiver's group and not
    // pressed Enter when the window is closed or Update is pressed.
    const std::function<bool()> actions[] = {
        [&] { return page().mayClose([] {}); },
        [&] {
            update();
            return sim().requests().empty();
        },
    };
    for (const auto& act : actions) {
        page().fillListsFromDevices();
        // The window must be active and the list must have focus for the key press to open the
        // cell's editor.
        page().activateWindow();
        rxList().setCurrentCell(rowOf(2), Group);
        rxList().setFocus();
        ASSERT_TRUE(waitUntil([&] { return rxList().hasFocus(); }));
        QTest::keyClick(&rxList(), Qt::Key_3);
        // An open editor leaves the cell's shown value empty, so reading it would see no value.
        ASSERT_EQ(cell(2, Group), "") << "the cell is empty while its editor is open";
        ui::ModalScript script;
        sim().clearRequests();
        EXPECT_TRUE(act());
        EXPECT_EQ(script.unanswered(), 0) << "no question: nothing was changed";
        // After the action the editor is gone and the cell shows the device's group again, not the
        // 3 that was typed.
        EXPECT_EQ(cell(2, Group), "1");
        EXPECT_TRUE(sim().requests().empty());
    }
}

}  // namespace
}  // namespace kweave::test
