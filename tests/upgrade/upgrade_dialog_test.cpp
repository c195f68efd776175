// The upgrade dialogs against simulated devices: what each button uploads,
// the progress the bar and label show, the result box of every outcome, and
// the dialog's behaviour while an upgrade runs.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <thread>
#include <chrono>

#include "dialog_builder.h"
#include "firmware_file.h"
#include "resource_ids.h"
#include "rx_upgrade_dialog.h"
#include "tx_upgrade_dialog.h"
#include "upgrade_fixture.h"
#include "upgrade_run.h"

using kweave::upgrade::RxUpgradeDialog;
using kweave::upgrade::TxUpgradeDialog;

namespace kweave::test {
namespace {

using namespace res;

// Upload chunk size in bytes. Label offsets are multiples of it, and a 20000-byte image goes as
// 8192 + 8192 + 3616, three chunks.
constexpr int kChunk = 8192;

// Adds control lookup and scripted file choice. The simulator, dialogs and run helpers come from
// UpgradeFixture.
class UpgradeDialogTest : public UpgradeFixture {
protected:
    template <class W>
    static W& ctl(QWidget& dialog, int id) {
        W* widget = ui::control<W>(&dialog, id);
        EXPECT_NE(widget, nullptr) << id;
        return *widget;
    }

    // Chooses path with the row's "..." button. The file-open dialog itself
    // is covered by the file choice tests; it starts helper threads of Qt's
    // own, which would only add noise to this threaded suite.
    static void choose(QWidget& dialog, int browseId, const QString& path) {
        // Makes the chooser return path whatever it is asked, so the click on "..." takes that
        // path as the installer's choice.
        upgrade::setFirmwareFileChooser([path](QWidget*, std::string_view, const QString&) { return path; });
        ctl<QPushButton>(dialog, browseId).click();
        // Reset right after the click, so no later file choice in the test gets this path.
        upgrade::setFirmwareFileChooser({});
    }
};

// The Tx and encoder rows upload different files with different firmware types, and the Tx row
// works again after the encoder run.
TEST_F(UpgradeDialogTest, EachTxButtonUploadsItsOwnFileWithItsOwnTypeAndCanSendItAgain) {
    const auto txImage = firmwareImage(20000, 1);
    const auto encoderImage = firmwareImage(9000, 2);
    const QString txPath = writeFile("tx_fw.pkg", txImage);
    const QString encoderPath = writeFile("encoder_fw.bin", encoderImage);
    // Version snapshot: after a successful upload, the targeted version reads as the old one plus
    // "+1".
    const sim::SimDevice before = sim().device(kTx);

    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, txPath);
    choose(*dialog, IDC_TX_UPGRADE_ENCODER_BROWSE, encoderPath);
    // Text typed into a path edit is not taken: the field keeps showing the
    // file that is uploaded.
    QTest::keyClicks(&ctl<QLineEdit>(*dialog, IDC_TX_UPGRADE_TX_PATH), encoderPath);
    // The field still shows the chosen file, not the typed text.
    EXPECT_EQ(ctl<QLineEdit>(*dialog, IDC_TX_UPGRADE_TX_PATH).text(), txPath);

    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    // One recorded box for each of the three runs below.
    script.then(recordBox(boxes)).then(recordBox(boxes)).then(recordBox(boxes));

    runUpgrade(*dialog, IDC_TX_UPGRADE_TX_START);
    // Type 1 for the Tx row and 2 for the encoder row; the Rx dialog below sends type 0.
    EXPECT_EQ(dialog->firmwareType(), 1);
    EXPECT_EQ(sim().uploadedImage(kTx), txImage);
    // 20000 bytes make three chunks, each tagged with type 1.
    EXPECT_EQ(chunkTypes(kTx), std::vector<int>(3, 1));
    EXPECT_EQ(sim().device(kTx).txFirmwareVersion, before.txFirmwareVersion + "+1");
    // The encoder version is untouched by a Tx upload.
    EXPECT_EQ(sim().device(kTx).encoderFirmwareVersion, before.encoderFirmwareVersion);

    // Empties the simulator's request log, so chunkTypes counts only the next run.
    sim().clearRequests();
    runUpgrade(*dialog, IDC_TX_UPGRADE_ENCODER_START);
    EXPECT_EQ(dialog->firmwareType(), 2);
    EXPECT_EQ(sim().uploadedImage(kTx), encoderImage);
    // 9000 bytes make two chunks, 8192 and 808 bytes.
    EXPECT_EQ(chunkTypes(kTx), std::vector<int>(2, 2));
    EXPECT_EQ(sim().device(kTx).encoderFirmwareVersion, before.encoderFirmwareVersion + "+1");

    // The same file again, from the button that stayed enabled.
    sim().clearRequests();
    runUpgrade(*dialog, IDC_TX_UPGRADE_TX_START);
    EXPECT_EQ(sim().uploadedImage(kTx), txImage);
    EXPECT_EQ(chunkTypes(kTx), std::vector<int>(3, 1));

    ASSERT_EQ(boxes.size(), 3u);
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.title, "Upgrade Result");
        EXPECT_EQ(box.text, "Firmware Upgrade Is Success!");
        EXPECT_EQ(box.icon, QMessageBox::Information);
    }
    // After a success the bar is back at 0, the label empty and every button enabled.
    EXPECT_EQ(ctl<QProgressBar>(*dialog, IDC_TX_UPGRADE_PROGRESS).value(), 0);
    EXPECT_TRUE(ctl<QLabel>(*dialog, IDC_TX_UPGRADE_TEXT).text().isEmpty());
    for (int id : {IDC_TX_UPGRADE_TX_BROWSE, IDC_TX_UPGRADE_TX_START, IDC_TX_UPGRADE_ENCODER_BROWSE,
                   IDC_TX_UPGRADE_ENCODER_START})
        EXPECT_TRUE(ctl<QPushButton>(*dialog, id).isEnabled()) << id;
}

// 8193 bytes need a second chunk for the last byte, giving two chunks of type 0.
TEST_F(UpgradeDialogTest, TheRxDialogUploadsReceiverFirmware) {
    const auto image = firmwareImage(kChunk + 1, 3);
    const QString path = writeFile("rx_fw.pkg", image);
    const sim::SimDevice before = sim().device(kRx);
    auto dialog = openDialog<RxUpgradeDialog>(kRx);
    choose(*dialog, IDC_RX_UPGRADE_BROWSE, path);
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes));
    runUpgrade(*dialog, IDC_RX_UPGRADE_START);
    EXPECT_EQ(sim().uploadedImage(kRx), image);
    EXPECT_EQ(chunkTypes(kRx), std::vector<int>(2, 0));
    EXPECT_EQ(sim().device(kRx).rxFirmwareVersion, before.rxFirmwareVersion + "+1");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Firmware Upgrade Is Success!");
}

// The path a row shows is the file its button sends: the field only shows
// what "..." chose, and keys typed or pasted into it change nothing.
TEST_F(UpgradeDialogTest, ThePathShownIsTheFileSentAndOnlyBrowseSetsIt) {
    // One upgrade row: its path edit, "..." and start buttons, two file names and the simulator
    // index the upload goes to.
    struct RowCase {
        const char* name;
        bool tx;
        int pathEdit, browse, upgrade;
        const char* chosenName;
        const char* otherName;
        int simIndex;
    };
    const RowCase rows[] = {
        {"tx", true, IDC_TX_UPGRADE_TX_PATH, IDC_TX_UPGRADE_TX_BROWSE, IDC_TX_UPGRADE_TX_START, "tx_fw.pkg",
         "tx_fw_v2.pkg", kTx},
        {"encoder", true, IDC_TX_UPGRADE_ENCODER_PATH, IDC_TX_UPGRADE_ENCODER_BROWSE, IDC_TX_UPGRADE_ENCODER_START,
         "encoder_fw.bin", "encoder_fw_v2.bin", kTx},
        {"rx", false, IDC_RX_UPGRADE_PATH, IDC_RX_UPGRADE_BROWSE, IDC_RX_UPGRADE_START, "rx_fw.pkg", "rx_fw_v2.pkg",
         kRx},
    };
    for (const RowCase& row : rows) {
        SCOPED_TRACE(row.name);
        // The chosen and other files differ in size and seed, so the uploaded image shows which
        // one was sent.
        const auto chosenImage = firmwareImage(3000, 21);
        const QString chosen = writeFile(row.chosenName, chosenImage);
        const QString other = writeFile(row.otherName, firmwareImage(4000, 22));
        std::unique_ptr<upgrade::UpgradeDialogBase> dialog;
        if (row.tx) dialog = openDialog<TxUpgradeDialog>(kTx);
        else dialog = openDialog<RxUpgradeDialog>(kRx);
        choose(*dialog, row.browse, chosen);
        QLineEdit& field = ctl<QLineEdit>(*dialog, row.pathEdit);
        ASSERT_EQ(field.text(), chosen);

        // The installer selects the path, types another one, pastes one,
        // deletes.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, other);
        QApplication::clipboard()->setText(other);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Delete);
        // Select-all, typing, pasting and deleting all leave the chosen path in place.
        EXPECT_EQ(field.text(), chosen);
        EXPECT_TRUE(field.isReadOnly());

        // Each row starts with an empty request log.
        sim().clearRequests();
        std::vector<ShownBox> boxes;
        ui::ModalScript script;
        script.then(recordBox(boxes));
        runUpgrade(*dialog, row.upgrade);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Firmware Upgrade Is Success!");
        // The file sent is the one "..." chose, not anything typed.
        EXPECT_EQ(sim().uploadedImage(row.simIndex), chosenImage);
        EXPECT_EQ(field.text(), chosen);
    }
}

// Enter never starts an upgrade, not even on a focused upgrade button
// (Space, a deliberate press, does). While one runs, Escape, Enter and the
// close box are refused with a word, and the path and its "..." stay locked.
TEST_F(UpgradeDialogTest, EnterNeverStartsAnUpgradeAndKeysDuringOneAreRefused) {
    const QString path = writeFile("tx_fw.pkg", firmwareImage(100, 23));
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    // The keyboard starts on the first "...", not in a field that takes no typing.
    EXPECT_EQ(dialog->focusWidget(), &ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_BROWSE));
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, path);
    choose(*dialog, IDC_TX_UPGRADE_ENCODER_BROWSE, writeFile("encoder_fw.bin", firmwareImage(100, 24)));
    sim().clearRequests();
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    // Four boxes are expected: three refusals while the upgrade runs, then its result.
    for (int i = 0; i < 4; ++i) script.then(recordBox(boxes));

    for (int id : {IDC_TX_UPGRADE_TX_START, IDC_TX_UPGRADE_ENCODER_START}) {
        QPushButton& button = ctl<QPushButton>(*dialog, id);
        // Neither start button is the default, so Enter in the dialog cannot reach them that way
        // either.
        EXPECT_FALSE(button.isDefault()) << id;
        button.setFocus();
        // Return and Enter on the focused start button must both do nothing.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&button, key);
        QApplication::processEvents();
        EXPECT_FALSE(dialog->upgradeRunning()) << id;
        EXPECT_TRUE(dialog->isVisible()) << id;
    }
    // No request with code 37 went out. That is the code whose empty reply turns into an upload
    // failure in the outcome test.
    EXPECT_EQ(sim().requestCount(37), 0);
    EXPECT_TRUE(boxes.empty());

    // Status polls, code 39, now answer 1, which keeps the run in its "Upgrading" phase until the
    // test answers 2.
    sim().setReplyPayload(kTx, 39, {1});
    QPushButton& start = ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START);
    start.setFocus();
    // Space on the focused button does start the upgrade.
    QTest::keyClick(&start, Qt::Key_Space);
    ASSERT_TRUE(dialog->upgradeRunning());
    ASSERT_TRUE(waitUntil([&] { return ctl<QLabel>(*dialog, IDC_TX_UPGRADE_TEXT).text().startsWith("Upgrading"); }));

    QLineEdit& field = ctl<QLineEdit>(*dialog, IDC_TX_UPGRADE_TX_PATH);
    // Escape on the dialog, Return in the path edit and the close box each bring a warning and
    // leave the dialog open.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(&field, "v2");
    EXPECT_EQ(field.text(), path);
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_FALSE(ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_BROWSE).isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_ENCODER_BROWSE).isEnabled());
    // Exactly three warnings, one per refused key or close.
    ASSERT_EQ(boxes.size(), 3u);
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.title, "warning");
        EXPECT_TRUE(box.text.contains("in progress")) << box.text.toStdString();
    }

    // Answering 2 ends the run with a success.
    sim().setReplyPayload(kTx, 39, {2});
    ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning() && core::runningUploads() == 0; }));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].text, "Firmware Upgrade Is Success!");
    // The 100-byte image is one chunk of type 1, which also shows the Enter presses sent nothing.
    EXPECT_EQ(chunkTypes(kTx), std::vector<int>{1});
}

// maxDots is the longest row of dots the label reaches before starting over: 9 for Tx, 17 for Rx.
struct ProgressCase {
    const char* name;
    bool tx;
    int maxDots;
};

// The label while chunks travel and while the device writes: the device
// answers "writing" until the test has seen the dots start again.
TEST_F(UpgradeDialogTest, LabelShowsChunkOffsetsThenDotsThatStartAgainAfterTheLongestRow) {
    for (const ProgressCase& c : {ProgressCase{"tx", true, 9}, ProgressCase{"rx", false, 17}}) {
        SCOPED_TRACE(c.name);
        // Each case starts on a restarted link.
        restartLan();
        const int device = c.tx ? kTx : kRx;
        // 3 * 8192 + 100 = 24676 bytes: four chunks at offsets 0, 8192, 16384 and 24576.
        const int size = 3 * kChunk + 100;
        const QString path = writeFile("fw.pkg", firmwareImage(size, 4));
        std::unique_ptr<upgrade::UpgradeDialogBase> dialog;
        if (c.tx) dialog = openDialog<TxUpgradeDialog>(device);
        else dialog = openDialog<RxUpgradeDialog>(device);
        const int browse = c.tx ? IDC_TX_UPGRADE_TX_BROWSE : IDC_RX_UPGRADE_BROWSE;
        const int start = c.tx ? IDC_TX_UPGRADE_TX_START : IDC_RX_UPGRADE_START;
        auto& label = ctl<QLabel>(*dialog, c.tx ? IDC_TX_UPGRADE_TEXT : IDC_RX_UPGRADE_TEXT);
        auto& bar = ctl<QProgressBar>(*dialog, c.tx ? IDC_TX_UPGRADE_PROGRESS : IDC_RX_UPGRADE_PROGRESS);
        choose(*dialog, browse, path);

        // The third chunk goes unanswered once, so the upload waits on it.
        sim().setChunkFault(device, {sim::Simulator::ChunkFaultKind::Silent, 2 * kChunk, 0, 1});
        sim().setReplyPayload(device, 39, {1});
        std::vector<ShownBox> boxes;
        ui::ModalScript script;
        script.then(recordBox(boxes));
        // Collects every text the label shows, in order, for the replay after the run.
        LabelTexts seen(*dialog, label);

        ctl<QPushButton>(*dialog, start).click();
        // The label names the offset of the chunk being sent, here 16384.
        ASSERT_TRUE(waitUntil([&] { return label.text() == "Uploading - (16384 Byte)"; }));
        EXPECT_EQ(bar.value(), 2 * kChunk);
        // For Tx this is "Upgrading" followed by nine dots.
        const QString longest = "Upgrading" + QString(c.maxDots, u'.');
        ASSERT_TRUE(waitUntil([&] {
            const QStringList texts = seen.texts();
            const qsizetype at = texts.indexOf(longest);
            // Waits until the longest row has been shown and a plain "Upgrading" followed it,
            // which proves the dots wrap.
            return at >= 0 && texts.indexOf("Upgrading", at) > at;
        }));
        EXPECT_EQ(bar.maximum(), size);
        // The bar stops at 24576, the last chunk's offset, not at the size 24676.
        EXPECT_EQ(bar.value(), 3 * kChunk) << "the offset of the last chunk";
        sim().setReplyPayload(device, 39, {2});
        ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning() && core::runningUploads() == 0; }));

        // Replays the recorded texts. Every "Uploading" comes before any "Upgrading", and offsets
        // are multiples of 8192, below the size and rising. Dots climb by one and return to 0
        // after maxDots.
        const QRegularExpression uploading("^Uploading - \\((\\d+) Byte\\)$");
        const QRegularExpression upgrading("^Upgrading(\\.*)$");
        int lastOffset = -1;
        int lastDots = -1;
        for (const QString& text : seen.texts()) {
            if (const auto m = uploading.match(text); m.hasMatch()) {
                const int offset = m.captured(1).toInt();
                EXPECT_EQ(lastDots, -1) << "uploading after upgrading";
                EXPECT_EQ(offset % kChunk, 0) << offset;
                EXPECT_LT(offset, size);
                EXPECT_GT(offset, lastOffset);
                lastOffset = offset;
            } else if (const auto m = upgrading.match(text); m.hasMatch()) {
                const int dots = static_cast<int>(m.captured(1).size());
                // For Tx the dot counts run 0, 1, ..., 9, 0, 1, and so on; the first "Upgrading"
                // has none.
                EXPECT_EQ(dots, lastDots < 0 || lastDots == c.maxDots ? 0 : lastDots + 1) << text.toStdString();
                lastDots = dots;
            } else {
                // Anything else the label shows must be empty.
                EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            }
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Firmware Upgrade Is Success!");
        // The run ends with the label cleared and the bar at 0.
        EXPECT_TRUE(label.text().isEmpty());
        EXPECT_EQ(bar.value(), 0);
    }
}

// One final outcome: the image size, the index the dialog is pointed at, how the simulator is set
// up, and the box expected.
struct OutcomeCase {
    const char* name;
    int imageSize;
    int target;  // simulator index the Tx dialog is pointed at
    std::function<void(sim::Simulator&)> arrange;
    const char* text;
    QMessageBox::Icon icon;
};

// Builds a Reject entry for the chunk at offset, answered with status.
sim::Simulator::ChunkFault reject(uint32_t offset, uint8_t status) {
    return {sim::Simulator::ChunkFaultKind::Reject, offset, status, -1};
}

// Every final status, made by the simulated device, ends in its own box,
// with the bar back at 0, the label empty and the button ready again.
TEST_F(UpgradeDialogTest, EveryFinalStatusShowsItsResultBox) {
    constexpr auto kError = QMessageBox::Critical;
    // Status bytes 241, 242, 243 and 255 in a chunk reply each give their own message. The
    // rejected offsets 0, 8192 and 16384 are the first three chunks of the 20000-byte image. A Tx
    // image sent to the receiver gives the firmware-type message.
    const OutcomeCase cases[] = {
        {"written", 20000, kTx, [](sim::Simulator&) {}, "Firmware Upgrade Is Success!", QMessageBox::Information},
        {"writing failed", 20000, kTx,
         [](sim::Simulator& s) {
             s.setFirmwareBehaviour(kTx, {2, false, ""});
         },
         "Firmware Upgrade Is Failed!", kError},
        {"chunk replies without status", 20000, kTx, [](sim::Simulator& s) { s.setReplyPayload(kTx, 37, {}); },
         "Firmware Upload Is Failed!", kError},
        {"status replies without status", 20000, kTx, [](sim::Simulator& s) { s.setReplyPayload(kTx, 39, {}); },
         "No Response From Target System!", kError},
        {"receiver refuses Tx firmware", 20000, kRx, [](sim::Simulator&) {}, "Invalid Firmware Type!", kError},
        {"size rejected", 20000, kTx, [](sim::Simulator& s) { s.setChunkFault(kTx, reject(0, 241)); },
         "Invalid Firmware Size!", kError},
        {"position rejected", 20000, kTx, [](sim::Simulator& s) { s.setChunkFault(kTx, reject(8192, 242)); },
         "Wrong Upload Position!", kError},
        {"write size rejected", 20000, kTx, [](sim::Simulator& s) { s.setChunkFault(kTx, reject(16384, 243)); },
         "Invalid Write Size!", kError},
        {"no device memory", 20000, kTx, [](sim::Simulator& s) { s.setChunkFault(kTx, reject(0, 255)); },
         "Target Device Memory Allocation Is Failed!", kError},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        restartLan();
        // The case's simulator setup is applied on the fresh link, before the dialog opens.
        c.arrange(sim());
        const QString path = writeFile("tx_fw.pkg", firmwareImage(static_cast<size_t>(c.imageSize), 5));
        auto dialog = openDialog<TxUpgradeDialog>(c.target);
        choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, path);
        std::vector<ShownBox> boxes;
        ui::ModalScript script;
        script.then(recordBox(boxes));
        runUpgrade(*dialog, IDC_TX_UPGRADE_TX_START);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Upgrade Result");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_EQ(ctl<QProgressBar>(*dialog, IDC_TX_UPGRADE_PROGRESS).value(), 0);
        EXPECT_TRUE(ctl<QLabel>(*dialog, IDC_TX_UPGRADE_TEXT).text().isEmpty());
        // The start button is enabled again after every outcome.
        EXPECT_TRUE(ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).isEnabled());
    }
}

// A device that disappears at the second chunk must end the upload with a failure rather than
// leave it hanging.
TEST_F(UpgradeDialogTest, ADeviceThatVanishesMidUploadEndsWithUploadFailed) {
    const QString path = writeFile("tx_fw.pkg", firmwareImage(20000, 6));
    // Vanishes at offset 8192, once.
    sim().setChunkFault(kTx, {sim::Simulator::ChunkFaultKind::Vanish, kChunk, 0, 1});
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, path);
    auto& label = ctl<QLabel>(*dialog, IDC_TX_UPGRADE_TEXT);
    auto& bar = ctl<QProgressBar>(*dialog, IDC_TX_UPGRADE_PROGRESS);
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes));

    ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).click();
    // The chunk in flight is retried for a while; its offset stays on show.
    ASSERT_TRUE(waitUntil([&] { return label.text() == "Uploading - (8192 Byte)"; }));
    // The bar's maximum is the image size.
    EXPECT_EQ(bar.maximum(), 20000);
    EXPECT_EQ(bar.value(), kChunk);
    ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning() && core::runningUploads() == 0; }));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Firmware Upload Is Failed!");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_TRUE(label.text().isEmpty());
    // Nothing reached the simulated image.
    EXPECT_TRUE(sim().uploadedImage(kTx).empty());
}

// While a run lasts, the buttons are off and closing is refused; afterwards the dialog closes
// normally with IDCANCEL.
TEST_F(UpgradeDialogTest, WhileAnUpgradeRunsItsButtonsAreOffAndClosingIsRefused) {
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, writeFile("tx_fw.pkg", firmwareImage(100, 7)));
    choose(*dialog, IDC_TX_UPGRADE_ENCODER_BROWSE, writeFile("encoder_fw.bin", firmwareImage(100, 8)));
    const int buttons[] = {IDC_TX_UPGRADE_TX_BROWSE, IDC_TX_UPGRADE_TX_START, IDC_TX_UPGRADE_ENCODER_BROWSE,
                           IDC_TX_UPGRADE_ENCODER_START};
    // Polls answer 1, so the run stays in "Upgrading" while the test works on the dialog.
    sim().setReplyPayload(kTx, 39, {1});
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes)).then(recordBox(boxes)).then(recordBox(boxes));

    ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).click();
    ASSERT_TRUE(waitUntil([&] { return ctl<QLabel>(*dialog, IDC_TX_UPGRADE_TEXT).text().startsWith("Upgrading"); }));
    // All four buttons, both "..." and both starts, are off while the upgrade runs.
    for (int id : buttons) EXPECT_FALSE(ctl<QPushButton>(*dialog, id).isEnabled()) << id;
    dialog->reject();               // Escape
    EXPECT_FALSE(dialog->close());  // the close box
    EXPECT_TRUE(dialog->isVisible());
    // reject and close each produced one warning.
    ASSERT_EQ(boxes.size(), 2u);
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.title, "warning");
        EXPECT_TRUE(box.text.contains("in progress")) << box.text.toStdString();
    }

    sim().setReplyPayload(kTx, 39, {2});
    ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning(); }));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, "Firmware Upgrade Is Success!");
    // Waited for separately, since the buttons may come back after upgradeRunning turns false.
    ASSERT_TRUE(waitUntil([&] { return ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).isEnabled(); }));
    for (int id : buttons) EXPECT_TRUE(ctl<QPushButton>(*dialog, id).isEnabled()) << id;
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    // With no run left, Escape closes the dialog with IDCANCEL.
    EXPECT_EQ(dialog->result(), IDCANCEL);
}

// A status the dialog has no message for is watched until it has stood
// unchanged for the limit.
TEST_F(UpgradeDialogTest, AStatusWithoutMessageIsReportedOnceItStandsTooLong) {
    // Shortens the watchdog to 300 ms, so a status without a message is reported quickly.
    upgrade::upgradeTiming().stallLimitMs = 300;
    struct StallCase {
        const char* name;
        std::function<void(sim::Simulator&)> arrange;
        bool uploadKeepsPolling;
    };
    // Status 7 has no message. A chunk rejected with 7 ends the upload itself, while polls
    // answering 7 leave the upload polling after the report.
    const StallCase cases[] = {
        {"chunk rejected with an unknown status", [](sim::Simulator& s) { s.setChunkFault(kTx, reject(0, 7)); }, false},
        {"status polls answer an unknown status", [](sim::Simulator& s) { s.setReplyPayload(kTx, 39, {7}); }, true},
    };
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.name);
        restartLan();
        c.arrange(sim());
        auto dialog = openDialog<TxUpgradeDialog>(kTx);
        choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, writeFile("tx_fw.pkg", firmwareImage(100, 9)));
        auto& start = ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START);
        std::vector<ShownBox> boxes;
        ui::ModalScript script;
        script.then(recordBox(boxes));

        start.click();
        // The report clears upgradeRunning, even though in the polling case the upload goes on.
        ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning(); }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Upgrade Result");
        EXPECT_TRUE(boxes[0].text.contains("stopped reporting")) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains("(status 7)")) << boxes[0].text.toStdString();
        EXPECT_TRUE(ctl<QLabel>(*dialog, IDC_TX_UPGRADE_TEXT).text().isEmpty());
        // While the first upload still polls, start stays off but "..." is back on. Answering 2
        // lets that upload finish.
        if (c.uploadKeepsPolling) {
            // The dialog may close, but a second upload waits for the first.
            EXPECT_FALSE(start.isEnabled());
            EXPECT_TRUE(ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_BROWSE).isEnabled());
            sim().setReplyPayload(kTx, 39, {2});
        }
        // In both cases start comes back once no upload is left.
        EXPECT_TRUE(waitUntil([&] { return start.isEnabled(); }));
        dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
    }
}

// The device link stops waiting for a device that keeps writing; the dialog
// says so at once instead of watching a status that will never change.
TEST_F(UpgradeDialogTest, ADeviceThatKeepsWritingEndsAtTheCommitLimit) {
    // Saves the global commit limit so later tests get it back.
    const int savedLimit = IptvGetUploadCommitLimitMs();
    // 400 ms, so the link stops waiting soon for the device that keeps writing.
    IptvSetUploadCommitLimitMs(400);
    sim().setFirmwareBehaviour(kTx, {1000000, true, ""});
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, writeFile("tx_fw.pkg", firmwareImage(100, 12)));
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes));
    runUpgrade(*dialog, IDC_TX_UPGRADE_TX_START);
    // Restored before the asserts, so a failing assert cannot leave the short limit in place.
    IptvSetUploadCommitLimitMs(savedLimit);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Upgrade Result");
    // The link's timeout reaches the dialog as its own "still writing" message, not as a stall.
    EXPECT_TRUE(boxes[0].text.contains("still writing")) << boxes[0].text.toStdString();
    // No upload is left running once the message is shown.
    EXPECT_EQ(core::runningUploads(), 0);
}

// The watchdog also covers a device that stays at "writing" while the
// device link still waits for it.
TEST_F(UpgradeDialogTest, TheWatchdogCoversAWriteThatNeverEnds) {
    // Here the 300 ms watchdog fires before the 3000 ms commit limit, so the report names the
    // writing status, 1.
    upgrade::upgradeTiming().stallLimitMs = 300;
    const int savedLimit = IptvGetUploadCommitLimitMs();
    IptvSetUploadCommitLimitMs(3000);
    sim().setFirmwareBehaviour(kTx, {1000000, true, ""});
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, writeFile("tx_fw.pkg", firmwareImage(100, 13)));
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes));
    ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).click();
    ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("(status 1)")) << boxes[0].text.toStdString();
    dialog->reject();
    // Destroying the dialog does not end the upload; the wait below lets it end at the commit
    // limit.
    dialog.reset();
    EXPECT_TRUE(waitUntil([] { return core::runningUploads() == 0; }));
    // Restored only after the upload has ended.
    IptvSetUploadCommitLimitMs(savedLimit);
}

// The dialog may close once the stall was reported; the upload it started
// goes to the task host, which the program joins before the device link
// goes down.
TEST_F(UpgradeDialogTest, ClosingAfterAStallHandsTheUploadToTheHostWhichAwaitsIt) {
    upgrade::upgradeTiming().stallLimitMs = 300;
    // Polls answer 7, so the stall is reported while the upload keeps polling.
    sim().setReplyPayload(kTx, 39, {7});
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, writeFile("tx_fw.pkg", firmwareImage(100, 10)));
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes));
    ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).click();
    ASSERT_TRUE(waitUntil([&] { return !dialog->upgradeRunning(); }));
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    dialog.reset();
    // After the dialog is destroyed the upload still runs, and the host keeps one task for it.
    EXPECT_EQ(core::runningUploads(), 1);
    EXPECT_EQ(host().kept(), 1);
    // Answers 2 only after 300 ms, so joinAll must really block until the upload ends.
    std::thread verdict([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sim().setReplyPayload(kTx, 39, {2});
    });
    // One kept task is joined, after which nothing runs and the host keeps none.
    EXPECT_EQ(host().joinAll(), 1);
    EXPECT_EQ(core::runningUploads(), 0);
    EXPECT_EQ(host().kept(), 0);
    // The helper thread uses the simulator, so it is joined before the test ends.
    verdict.join();
}

TEST_F(UpgradeDialogTest, AFileGoneBeforeTheUploadIsReportedAndNothingIsSent) {
    const QString path = writeFile("tx_fw.pkg", firmwareImage(100, 11));
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, path);
    // The chosen file disappears before start.
    ASSERT_TRUE(QFile::remove(path));
    std::vector<ShownBox> boxes;
    ui::ModalScript script;
    script.then(recordBox(boxes));
    runUpgrade(*dialog, IDC_TX_UPGRADE_TX_START);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "warning");
    // The box names the reason and the path.
    EXPECT_TRUE(boxes[0].text.contains("cannot be opened")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(path));
    // No chunk request went out.
    EXPECT_EQ(sim().requestCount(37), 0);
    // The path stays shown and the dialog open, so another file can be chosen.
    EXPECT_EQ(ctl<QLineEdit>(*dialog, IDC_TX_UPGRADE_TX_PATH).text(), path);
    EXPECT_TRUE(dialog->isVisible());
}

// An empty file is refused when it is chosen, and when it was emptied after
// that, when the upgrade starts; either way nothing goes to the device.
TEST_F(UpgradeDialogTest, AnEmptyFileIsRefusedBeforeAnythingIsSent) {
    // A zero-byte file.
    const QString empty = writeFile("empty.pkg", {});
    const QString good = writeFile("tx_fw.pkg", firmwareImage(100, 12));
    auto dialog = openDialog<TxUpgradeDialog>(kTx);
    std::vector<ShownBox> boxes;
    {
        // This script lives only in the block, so it takes the box from the choice and is gone
        // before the second script is set up.
        ui::ModalScript script;
        script.then(recordBox(boxes));
        choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, empty);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "warning");
    EXPECT_TRUE(boxes[0].text.contains("empty")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(empty));
    // Refused at the choice: the path stays empty and start stays off.
    EXPECT_TRUE(ctl<QLineEdit>(*dialog, IDC_TX_UPGRADE_TX_PATH).text().isEmpty());
    EXPECT_FALSE(ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).isEnabled());

    choose(*dialog, IDC_TX_UPGRADE_TX_BROWSE, good);
    QFile file(good);
    // Emptied after it was chosen, so only the check at start can catch it.
    ASSERT_TRUE(file.resize(0));
    boxes.clear();
    ui::ModalScript script;
    script.then(recordBox(boxes));
    runUpgrade(*dialog, IDC_TX_UPGRADE_TX_START);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "warning");
    EXPECT_TRUE(boxes[0].text.contains("empty")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(good));
    // No request of any kind went to the device.
    EXPECT_TRUE(sim().requests().empty());
    // Start stays enabled after the refusal, ready for another try.
    EXPECT_TRUE(ctl<QPushButton>(*dialog, IDC_TX_UPGRADE_TX_START).isEnabled());
}

}  // namespace
}  // namespace kweave::test
