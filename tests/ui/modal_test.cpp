// The modal seam: responders answer live dialogs, nested runs take the
// following responders, and the dialog base keeps the classic key habits.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <vector>

#include "dialog.h"
#include "dialog_builder.h"
#include "file_filter.h"
#include "message_box.h"
#include "modal.h"
#include "resource_ids.h"

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;
using ui::IDCANCEL;
using ui::IDOK;

// Looks up a dialog's push button by its control id; IDOK and IDCANCEL serve as the ids of the OK
// and Cancel buttons.
QPushButton* button(QDialog& d, int id) { return ui::control<QPushButton>(&d, id); }

// Each responder acts on the shown dialog and returns 99; that value must not appear, because
// every case but one ends the dialog, and only the one left open ends with its own answer, 7.
TEST(RunModal, ReturnsHowTheDialogEnded) {
    struct Case {
        const char* what;
        int dialogId;
        std::function<int(QDialog&)> respond;
        int expected;
    };
    const std::vector<Case> cases{
        {"OK clicked", res::IDD_OK,
         [](QDialog& d) {
             QTest::mouseClick(button(d, IDOK), Qt::LeftButton);
             return 99;
         },
         IDOK},
        {"Cancle clicked", res::IDD_OKCANCLE,
         [](QDialog& d) {
             QTest::mouseClick(button(d, IDCANCEL), Qt::LeftButton);
             return 99;
         },
         IDCANCEL},
        {"close box", res::IDD_OKCANCLE,
         [](QDialog& d) {
             d.close();
             return 99;
         },
         IDCANCEL},
        {"Escape", res::IDD_OK,
         [](QDialog& d) {
             QTest::keyClick(&d, Qt::Key_Escape);
             return 99;
         },
         IDCANCEL},
        {"Enter presses the default button", res::IDD_OKCANCLE,
         [](QDialog& d) {
             QTest::keyClick(&d, Qt::Key_Return);
             return 99;
         },
         IDOK},
        {"left open: the responder's answer", res::IDD_OKCANCLE, [](QDialog&) { return 7; }, 7},
        {"QDialog::reject reads as IDCANCEL", res::IDD_OK,
         [](QDialog& d) {
             // Calls the QDialog base reject directly, skipping any override in ui::Dialog; it
             // must still read as IDCANCEL.
             d.QDialog::reject();
             return 99;
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        // A new script for each case; afterwards remaining() and unanswered() must both be zero,
        // so the single responder was used and no run lacked one.
        ui::ModalScript script;
        bool sawShown = false;
        script.then([&](QDialog& d) {
            // Recorded before responding: the responder must see a dialog that is already visible
            // and modal.
            sawShown = d.isVisible() && d.isModal();
            return c.respond(d);
        });
        ui::Dialog dialog(c.dialogId);
        EXPECT_EQ(ui::runModal(dialog), c.expected) << c.what;
        EXPECT_TRUE(sawShown) << c.what;
        // runModal must leave the dialog hidden, including the case where the responder left it
        // open.
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ(script.unanswered(), 0);
    }
}

// A dialog whose OK asks for confirmation in a nested modal dialog, the way
// the save and delete confirmations work.
class ConfirmingDialog : public ui::Dialog {
public:
    ConfirmingDialog() : ui::Dialog(res::IDD_CHANGE_NAME) {}
    int confirmations = 0;

    // Each OK press opens a new confirmation dialog, and only an IDOK answer from it lets the base
    // accept end this dialog; any other answer leaves it open.
    void accept() override {
        ui::Dialog confirm(res::IDD_OKCANCLE);
        confirm.setWindowTitle("warning");
        ++confirmations;
        if (ui::runModal(confirm) == IDOK) ui::Dialog::accept();
    }
};

// Responders are used in the order runs start, nested runs included: the first answers the outer
// dialog, and each OK click in it starts a confirmation that takes the next responder, the first
// declining and the second confirming.
TEST(RunModal, NestedRunsTakeTheFollowingResponders) {
    ui::ModalScript script;
    bool openAfterDecline = false;
    script
        .then([&](QDialog& d) {
            auto* ok = button(d, IDOK);
            QTest::mouseClick(ok, Qt::LeftButton);  // declined below: stays open
            openAfterDecline = d.isVisible();
            QTest::mouseClick(ok, Qt::LeftButton);  // confirmed below: closes
            // The outer dialog has already ended with IDOK from the second click, so this returned
            // value is not used.
            return IDCANCEL;
        })
        .then([](QDialog& d) {
            QTest::mouseClick(button(d, IDCANCEL), Qt::LeftButton);
            return 0;
        })
        .then([](QDialog& d) {
            QTest::mouseClick(button(d, IDOK), Qt::LeftButton);
            return 0;
        });
    ConfirmingDialog dialog;
    dialog.setWindowTitle("Change Name");
    EXPECT_EQ(ui::runModal(dialog), IDOK);
    EXPECT_TRUE(openAfterDecline);
    EXPECT_EQ(dialog.confirmations, 2);
    // titles() lists the window title of each answered dialog in the order the dialogs were shown.
    EXPECT_EQ(script.titles(), QStringList({"Change Name", "warning", "warning"}));
    EXPECT_EQ(script.remaining(), 0u);
}

// thenAccept answers the outer run with IDOK without pressing OK, so no confirmation opens; the
// second run finds no responder and ends with IDCANCEL instead of waiting, which unanswered()
// counts.
TEST(RunModal, AScriptWithoutAnswersCancelsInsteadOfWaiting) {
    ui::ModalScript script;
    script.thenAccept();
    ConfirmingDialog dialog;  // its nested confirmation finds no responder
    EXPECT_EQ(ui::runModal(dialog), IDOK) << "left open, ended with the responder's answer";
    EXPECT_EQ(dialog.confirmations, 0);

    ui::Dialog lone(res::IDD_OK);
    EXPECT_EQ(ui::runModal(lone), IDCANCEL);
    EXPECT_EQ(script.unanswered(), 1);
    EXPECT_FALSE(lone.isVisible());
}

// The responder types into the live edit, and the new text can still be read after runModal
// returns because the dialog object outlives the run.
TEST(RunModal, ResponderTypesIntoTheLiveDialog) {
    ui::ModalScript script;
    script.then([](QDialog& d) {
        auto* edit = ui::control<QLineEdit>(&d, res::IDC_CHANGE_NAME_EDIT);
        edit->selectAll();
        QTest::keyClicks(edit, "Hall");
        QTest::keyClick(edit, Qt::Key_Return);  // Enter in the edit presses OK
        return IDCANCEL;
    });
    ui::Dialog dialog(res::IDD_CHANGE_NAME);
    ui::control<QLineEdit>(&dialog, res::IDC_CHANGE_NAME_EDIT)->setText("Lobby TV");
    EXPECT_EQ(ui::runModal(dialog), IDOK);
    EXPECT_EQ(ui::control<QLineEdit>(&dialog, res::IDC_CHANGE_NAME_EDIT)->text(), "Hall");
}

// Counts onInitDialog calls, records whether the dialog was visible at that moment, and copies
// input into the message label.
class InitRecorder : public ui::Dialog {
public:
    explicit InitRecorder(int id) : ui::Dialog(id) {}
    QString input;
    int inits = 0;
    bool visibleAtInit = true;

protected:
    void onInitDialog() override {
        ++inits;
        visibleAtInit = isVisible();
        ui::control<QLabel>(this, res::IDC_OK_MESSAGE)->setText(input);
    }
};

// The same dialog is run twice: onInitDialog must run once, before the dialog is visible, and must
// see input assigned after construction.
TEST(DialogBase, InitialisesOnceBeforeTheFirstShowWithTheOpenersInputs) {
    ui::ModalScript script;
    QString shownText;
    script.then([&](QDialog& d) {
        shownText = ui::control<QLabel>(&d, res::IDC_OK_MESSAGE)->text();
        return IDOK;
    });
    // The second run of the same dialog takes this responder and ends with IDCANCEL.
    script.thenCancel();
    InitRecorder dialog(res::IDD_OK);
    dialog.input = "Update Success!";
    EXPECT_EQ(ui::runModal(dialog), IDOK);
    EXPECT_EQ(ui::runModal(dialog), IDCANCEL);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_FALSE(dialog.visibleAtInit);
    EXPECT_EQ(shownText, "Update Success!");
}

// Enter in the upgrade dialog's path edit must end the run with IDOK rather than with the
// responder's 99.
TEST(DialogBase, EnterWithoutADefaultButtonEndsWithOk) {
    ui::ModalScript script;
    script.then([](QDialog& d) {
        auto* path = ui::control<QLineEdit>(&d, res::IDC_TX_UPGRADE_TX_PATH);
        path->setFocus();
        QTest::keyClick(path, Qt::Key_Return);
        return 99;
    });
    ui::Dialog dialog(res::IDD_TX_UPGRADE);
    EXPECT_EQ(ui::runModal(dialog), IDOK);
}

// messageBox must run its QMessageBox through runModal, so a responder can read the text and icon;
// clicking its single button gives IDOK.
TEST(MessageBox, RunsThroughTheSeam) {
    ui::ModalScript script;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    script.then([&](QDialog& d) {
        auto& box = static_cast<QMessageBox&>(d);
        text = box.text();
        icon = box.icon();
        EXPECT_EQ(box.buttons().size(), 1);
        box.buttons().first()->click();
        return 0;
    });
    EXPECT_EQ(ui::messageBox(nullptr, "Upgrade Result", "Invalid Firmware Type!", QMessageBox::Critical), IDOK);
    EXPECT_EQ(script.titles(), QStringList{"Upgrade Result"});
    EXPECT_EQ(text, "Invalid Firmware Type!");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// The file dialog runs through runModal too: the first run selects a real file and accepts,
// returning its path, and the cancelled second run returns an empty string.
TEST(OpenFileDialog, ReturnsTheChosenExistingFileOrNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("tx.pkg");
    // The file is written to disk because the dialog must be in ExistingFile mode.
    std::ofstream(path.toStdString()) << "firmware";

    ui::ModalScript script;
    QStringList filters;
    script
        .then([&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            filters = files.nameFilters();
            EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
            files.selectFile(path);
            d.accept();  // QFileDialog::accept, through the public QDialog one
            return IDCANCEL;
        })
        .thenCancel();
    const char* filter = "Tx FW Files (*.pkg)|*.pkg|All Files (*.*)|*.*||";
    EXPECT_EQ(ui::getOpenFileName(nullptr, filter), path);
    EXPECT_EQ(filters, QStringList({"Tx FW Files (*.pkg)", "All Files (*)"}));
    EXPECT_EQ(ui::getOpenFileName(nullptr, filter), QString());
}

}  // namespace
