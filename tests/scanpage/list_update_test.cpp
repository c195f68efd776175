// Update and Select Mode on the Device Scan Page against simulated devices.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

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
#include "xml_parse.h"

namespace kweave::test {
namespace {

using namespace kweave::res;
using Bytes = std::vector<uint8_t>;

enum Column { DeviceId = 0, Name = 1, Group = 2, Mac = 3 };

constexpr int kSetGroupId = 80;
constexpr int kSetName = 84;
constexpr int kSetDeviceId = 88;

QString macOf(const sim::SimDevice& device) { return ui::macText(device.mac.data()); }

Bytes nameBytes(const std::string& name) {
    Bytes bytes(name.begin(), name.end());
    bytes.resize(kDeviceNameSize, 0);
    return bytes;
}

Bytes withMac(const sim::SimDevice& device, Bytes value) {
    Bytes payload(device.mac.begin(), device.mac.end());
    payload.insert(payload.end(), value.begin(), value.end());
    return payload;
}

std::string nameOf(const DeviceEntry& entry) {
    return std::string(reinterpret_cast<const char*>(entry.name), strnlen(reinterpret_cast<const char*>(entry.name),
                                                                          kDeviceNameSize));
}

// Devices 0 and 1 transmit, 2 receives; the receiver's name is not ASCII.
class UpdateTest : public ScanPageTest {
protected:
    std::vector<sim::SimDevice> devices() override {
        return {testDevice(DeviceKindTx, "Tx One", 2, 1), testDevice(DeviceKindTx, "Tx Two", 3, 2),
                testDevice(DeviceKindRx, "Wohnzimmer Süd ✓", 4, 1)};
    }

    void SetUp() override {
        ScanPageTest::SetUp();
        scan();
        ASSERT_EQ(txList().rowCount(), 2);
        ASSERT_EQ(rxList().rowCount(), 1);
        sim().clearRequests();
    }

    QTableWidget& listOf(int deviceIndex) { return sim().device(deviceIndex).kind == DeviceKindTx ? txList() : rxList(); }

    int rowOf(int deviceIndex) {
        return static_cast<int>(columnTexts(listOf(deviceIndex), Mac).indexOf(macOf(sim().device(deviceIndex))));
    }

    void edit(int deviceIndex, int column, const QString& text) {
        const int row = rowOf(deviceIndex);
        ASSERT_GE(row, 0);
        ui::setReportText(listOf(deviceIndex), row, column, text);
    }

    QString cell(int deviceIndex, int column) { return ui::reportText(listOf(deviceIndex), rowOf(deviceIndex), column); }

    DeviceEntry entryOf(int deviceIndex) {
        const sim::SimDevice device = sim().device(deviceIndex);
        for (const DeviceEntry& entry : copyDeviceTable(device.kind))
            if (std::equal(device.mac.begin(), device.mac.end(), entry.mac))
                return entry;
        ADD_FAILURE() << "no database entry for device " << deviceIndex;
        return DeviceEntry{};
    }

    // Presses Update and waits until every value has been tried.
    void update() {
        button(IDC_SCAN_UPDATE).click();
        ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
        QApplication::processEvents();
    }

    // Answers the close question with the button of that text.
    static ui::ModalResponder answer(const QString& buttonText, QString* question) {
        return [buttonText, question](QDialog& dialog) {
            if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                *question = label->text();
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

TEST_F(UpdateTest, WithoutEditsNothingIsSent) {
    ui::ModalScript script;
    update();
    EXPECT_TRUE(sim().requests().empty());
    EXPECT_EQ(script.unanswered(), 0);
}

TEST_F(UpdateTest, AnEditedValueGoesOnceToItsDeviceAndTheDatabaseFollows) {
    struct Case {
        const char* what;
        int device;
        int column;
        QString text;
        int code;
        Bytes value;
    };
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
        sim().clearRequests();
        update();

        const std::vector<sim::RecordedRequest> sent = sim().requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, c.code);
        EXPECT_FALSE(sent[0].overTcp);
        EXPECT_EQ(sent[0].payload, withMac(sim().device(c.device), c.value));

        const DeviceEntry entry = entryOf(c.device);
        const QString stored = c.column == Name     ? ui::nameText(entry.name)
                               : c.column == Group ? QString::number(entry.groupId)
                                                   : QString::number(entry.deviceId);
        EXPECT_EQ(stored, c.text);

        // Sent values match the database now: a second Update is silent.
        sim().clearRequests();
        update();
        EXPECT_TRUE(sim().requests().empty());
    }
    EXPECT_EQ(sim().device(2).groupId, 3);
    EXPECT_EQ(sim().device(0).name, "Lobby");
    EXPECT_EQ(script.unanswered(), 0);
}

TEST_F(UpdateTest, AFailedValueStaysPendingAndIsReportedInOneWarning) {
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    edit(2, Group, QStringLiteral("3"));

    QString message;
    ui::ModalScript script;
    script.then([&](QDialog& dialog) {
        message = ui::control<QLabel>(&dialog, IDC_OK_MESSAGE)->text();
        return IDOK;
    });
    update();

    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_TRUE(message.contains(QStringLiteral("Tx One: name \"Lobby\""))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Wohnzimmer"))) << message.toStdString();
    // The failed name is still only in the list; the group change went through.
    EXPECT_EQ(nameOf(entryOf(0)), "Tx One");
    EXPECT_EQ(cell(0, Name), "Lobby");
    EXPECT_EQ(entryOf(2).groupId, 3);

    sim().clearFaults();
    sim().clearRequests();
    update();
    ASSERT_EQ(sim().requests().size(), 1u);
    EXPECT_EQ(sim().requests()[0].code, kSetName);
    EXPECT_EQ(nameOf(entryOf(0)), "Lobby");
    EXPECT_EQ(script.titles().size(), 1);
    EXPECT_EQ(script.unanswered(), 0);
}

TEST_F(UpdateTest, ANameTooLongForTheFieldIsSentCutAndThenShownCut) {
    const QString longName = QString::fromUtf8(std::string(30, 'n') + "€ and more");
    const std::string cut(30, 'n');
    edit(1, Name, longName);
    update();

    ASSERT_EQ(sim().requestCount(kSetName), 1);
    EXPECT_EQ(sim().requests()[0].payload, withMac(sim().device(1), nameBytes(cut)));
    EXPECT_EQ(sim().device(1).name, cut);
    EXPECT_EQ(cell(1, Name), QString::fromStdString(cut));

    sim().clearRequests();
    update();
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(UpdateTest, SelectModeLoadsTheModeAndUpdateSendsOnlyToDevicesPresent) {
    const QString ghostMac = QStringLiteral("0A0B0C0D0E0F");
    const std::string tx0 = macOf(sim().device(0)).toStdString();
    const std::string rx = macOf(sim().device(2)).toStdString();
    const ModeRows txRows{{"2", "Tx One", "5", tx0}, {"9", "Ghost", "4", ghostMac.toStdString()}};
    const ModeRows rxRows{{"4", "Wohnzimmer Süd ✓", "5", rx}};
    const QX_Xml_Parse store(modeFile());
    store.addXmlModeNode("morning", ModeRows{}, ModeRows{});
    store.addXmlModeNode("Evening", txRows, rxRows);
    store.addXmlModeNode("after hours", ModeRows{}, ModeRows{});

    page().initCmbModeList(QString());
    auto* combo = ui::control<ui::DropDownCombo>(&page(), IDC_SCAN_MODE_COMBO);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    EXPECT_EQ(items, QStringList({"after hours", "Evening", "morning"}));
    EXPECT_EQ(combo->currentIndex(), -1);

    const QString txTitle = ui::control<QGroupBox>(&page(), IDC_SCAN_TX_GROUP)->title();
    combo->showPopup();
    combo->setCurrentIndex(1);
    combo->hidePopup();
    ASSERT_TRUE(waitUntil([&] { return columnTexts(txList(), Name) == QStringList({"Tx One", "Ghost"}); }));

    EXPECT_EQ(columnTexts(txList(), Group), QStringList({"5", "4"}));
    EXPECT_EQ(columnTexts(txList(), Mac), QStringList({QString::fromStdString(tx0), ghostMac}));
    EXPECT_EQ(columnTexts(rxList(), Name), QStringList({QString::fromUtf8("Wohnzimmer Süd ✓")}));
    EXPECT_EQ(ui::control<QGroupBox>(&page(), IDC_SCAN_TX_GROUP)->title(), txTitle);
    EXPECT_TRUE(sim().requests().empty());

    ui::ModalScript script;
    update();
    const std::vector<sim::RecordedRequest> sent = sim().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, kSetGroupId);
    EXPECT_EQ(sent[0].payload, withMac(sim().device(0), {0x00, 0x05}));
    EXPECT_EQ(sent[1].code, kSetGroupId);
    EXPECT_EQ(sent[1].payload, withMac(sim().device(2), {0x00, 0x05}));
    // The absent device produced neither a command nor a message.
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_TRUE(script.titles().isEmpty());
}

TEST_F(UpdateTest, ValuesGoOutOnAWorkerWhileTheWindowShowsItIsSending) {
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    ui::ModalScript script;
    script.thenAccept();
    button(IDC_SCAN_UPDATE).click();

    // Back in the event loop at once, with everything that reaches the
    // devices or rebuilds the lists locked.
    EXPECT_TRUE(page().updateRunning());
    for (int id : {IDC_SCAN_UPDATE, IDC_SCAN_START, IDC_SCAN_TX_SETUP, IDC_SCAN_RX_SETUP})
        EXPECT_FALSE(button(id).isEnabled()) << id;
    EXPECT_FALSE(ui::control<QWidget>(&page(), IDC_SCAN_MODE_COMBO)->isEnabled());
    EXPECT_TRUE(page().statusText().startsWith(QStringLiteral("Sending"))) << page().statusText().toStdString();

    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning() && script.titles().size() == 1; }));
    for (int id : {IDC_SCAN_UPDATE, IDC_SCAN_START, IDC_SCAN_TX_SETUP, IDC_SCAN_RX_SETUP})
        EXPECT_TRUE(button(id).isEnabled()) << id;
    EXPECT_TRUE(page().statusText().isEmpty());
    EXPECT_EQ(script.titles(), QStringList({"warning"}));
    EXPECT_EQ(sim().requestCount(kSetName), 1);
}

TEST_F(UpdateTest, RowsRebuiltByATabSwitchWhileValuesGoOutShowWhatWasSent) {
    // The silent transmitter holds the worker while the page is activated
    // again; the receiver's group goes out after that.
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    edit(2, Group, QStringLiteral("3"));
    ui::ModalScript script;
    script.thenAccept();  // the silent name's warning
    button(IDC_SCAN_UPDATE).click();
    ASSERT_TRUE(waitUntil([&] { return sim().requestCount(kSetName) == 1; }));
    page().hide();
    page().show();
    EXPECT_EQ(cell(2, Group), "1") << "the rebuilt row shows the table before the send";
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning() && script.titles().size() == 1; }));

    EXPECT_EQ(sim().device(2).groupId, 3);
    EXPECT_EQ(cell(2, Group), "3");
    sim().clearFaults();
    sim().clearRequests();
    update();
    EXPECT_TRUE(sim().requests().empty()) << "nothing is sent back";
}

TEST_F(UpdateTest, ClosingThePageWhileValuesGoOutLeavesNoWorkerBehind) {
    auto closing = std::make_unique<CVeltrixDlg>(modeFile());
    closing->show();
    closing->initCListCtrl();
    auto* list = ui::control<QTableWidget>(closing.get(), IDC_SCAN_TX_LIST);
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    for (int row = 0; row < list->rowCount(); ++row)
        ui::setReportText(*list, row, Name, QStringLiteral("Renamed %1").arg(row));
    ui::control<QPushButton>(closing.get(), IDC_SCAN_UPDATE)->click();
    ASSERT_TRUE(closing->updateRunning());
    // Closed while the first device keeps the worker waiting for its answer.
    ASSERT_TRUE(waitUntil([&] { return sim().requestCount(kSetName) == 1; }));
    closing.reset();
    QApplication::processEvents();
    // The worker stopped after the value in flight: the second name never
    // went out, and nothing reached the dead page.
    EXPECT_EQ(sim().requestCount(kSetName), 1);
}

struct CloseCase {
    const char* what;
    bool edited;
    QString answer;  // empty: no question expected
    bool closesNow;
    bool closesAfterSending;
    int namesSent;
};

TEST_F(UpdateTest, ClosingWithUnsentEditsAsksFirst) {
    const CloseCase cases[] = {
        {"no edits", false, QString(), true, false, 0},
        {"Cancel keeps the window and the edit", true, QStringLiteral("Cancel"), false, false, 0},
        {"Discard closes without sending", true, QStringLiteral("Discard"), true, false, 0},
        {"Send sends, then closes", true, QStringLiteral("Send"), false, true, 1},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        page().initCListCtrl();
        sim().clearRequests();
        if (c.edited)
            edit(0, Name, QStringLiteral("Lobby %1").arg(c.what));
        QString question;
        ui::ModalScript script;
        if (!c.answer.isEmpty())
            script.then(answer(c.answer, &question));
        bool closed = false;
        EXPECT_EQ(page().mayClose([&] { closed = true; }), c.closesNow);
        ASSERT_TRUE(waitUntil([&] { return !page().updateRunning(); }));
        QApplication::processEvents();
        EXPECT_EQ(closed, c.closesAfterSending);
        EXPECT_EQ(script.unanswered(), 0);
        if (!c.answer.isEmpty()) {
            EXPECT_TRUE(question.contains(QStringLiteral("Send the changes first?"))) << question.toStdString();
        }
        EXPECT_EQ(sim().requestCount(kSetName), c.namesSent);
        EXPECT_EQ(page().hasUnsentEdits(), c.edited && c.answer != QStringLiteral("Send"));
    }
}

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
    EXPECT_FALSE(page().mayClose([&] { closed = true; }));
    EXPECT_EQ(sim().requestCount(kSetName), 0) << "nothing goes out while discovery runs";
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(sim().requestCount(kSetName), 1);
    EXPECT_EQ(sim().device(0).name, "Lobby");
}

TEST_F(UpdateTest, AFailedSendBeforeClosingKeepsTheWindowOpen) {
    sim().setCommandFault(0, kSetName, sim::Fault{sim::FaultKind::Silent});
    edit(0, Name, QStringLiteral("Lobby"));
    QString question;
    ui::ModalScript script;
    script.then(answer(QStringLiteral("Send"), &question)).thenAccept();
    bool closed = false;
    EXPECT_FALSE(page().mayClose([&] { closed = true; }));
    ASSERT_TRUE(waitUntil([&] { return !page().updateRunning() && script.titles().size() == 2; }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(script.titles().last(), "warning");
    EXPECT_TRUE(page().hasUnsentEdits());
}

}  // namespace
}  // namespace kweave::test
