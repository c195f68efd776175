// The Save Mode dialog on its own, against mode files in a temporary folder.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_builder.h"
#include "mode_page_fixture.h"
#include "mode_rows.h"
#include "resource_ids.h"
#include "save_mode_name.h"
#include "text_limit.h"
#include "mode_file_xml.h"

namespace kweave::test {
namespace {

using namespace kweave::res;
using fleet::ModeFileXml;
using fleet::ModeRows;

// The Save Mode dialog as the mode page makes it.
class SaveModeNameDialog : public dialogs::NameDialog {
public:
    // Builds the dialog from the shared form, then ties it to the mode file at modeFilePath; the
    // tests below rely on that tie for the empty-name and replacement prompts.
    explicit SaveModeNameDialog(const std::string& modeFilePath) : NameDialog(modes::kSaveModeNameForm) {
        modes::checkAgainstModeFile(*this, modeFilePath);
    }
};

// Unchecked dereference: every test expects the form to carry this edit.
QLineEdit& nameEdit(QDialog& dialog) { return *ui::control<QLineEdit>(&dialog, IDC_SAVE_MODE_NAME); }

class SaveModeNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Runs before each test, so every case begins with Evening and Night on disk.
        writeModes();
    }

    // Evening and Night, in a fresh file.
    void writeModes() const {
        // Removed first because addXmlModeNode adds to an existing file; a call inside a test loop
        // must start from the same two modes.
        QFile::remove(QString::fromStdString(path_));
        const ModeFileXml store(path_);
        store.addXmlModeNode("Evening", ModeRows{{"2", "Tx One", "1", "020000000102"}}, ModeRows{});
        store.addXmlModeNode("Night", ModeRows{}, ModeRows{});
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        ModeFileXml(path_).readXmlModeList(result);
        return result;
    }

    QTemporaryDir dir_;
    // Initialised after dir_, since members are set up in declaration order; placing it above dir_
    // would read a temporary folder not yet made.
    const std::string path_ = dir_.filePath(QStringLiteral("XMLTEST.XML")).toStdString();
};

TEST_F(SaveModeNameTest, OpensWithTheProposedNameSelectedInTheLargeFont) {
    SaveModeNameDialog dialog(path_);
    dialog.setName(QStringLiteral("NEW_MODE"));
    ui::ModalScript script;
    script.then([](QDialog& shown) {
        QLineEdit& edit = nameEdit(shown);
        EXPECT_EQ(edit.text(), "NEW_MODE");
        EXPECT_EQ(edit.selectedText(), "NEW_MODE");
        EXPECT_EQ(shown.focusWidget(), &edit);
        EXPECT_EQ(edit.font().pixelSize(), 23);
        // Typing replaces the proposal and stops at 32 characters.
        QTest::keyClicks(&edit, QString(40, QLatin1Char('x')));
        EXPECT_EQ(edit.text(), QString(32, QLatin1Char('x')));
        QTest::keyClick(&edit, Qt::Key_Return);
        // Return has already accepted the dialog; the test expects IDOK from runModal, not this
        // value.
        return ui::IDCANCEL;
    });
    EXPECT_EQ(ui::runModal(dialog), ui::IDOK);
    EXPECT_EQ(dialog.name(), QString(32, QLatin1Char('x')));
    EXPECT_EQ(dialog.windowTitle(), "Save Mode");
}

// A name longer than 32 characters is refused with a beep, whether typed
// or pasted, instead of being cut to a name the operator never saw; a
// character beyond U+FFFF counts once and is never split.
TEST_F(SaveModeNameTest, ANameThatWouldPass32CharactersIsRefusedWhole) {
    // One character beyond U+FFFF, held as two UTF-16 units in a QString.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* what;
        QString proposed;  // selected when the dialog opens; End keeps it
        QString pasted;
        QString typed;  // one character per key
        QString expected;
        bool refused;
    };
    // "Evening " is 8 characters: 8 + 40 = 48 is refused, and 8 + 24 = 32 fits exactly. Thirty-one
    // a's plus the wide character make 32 characters in 33 UTF-16 units, which is accepted. A
    // following b would be a 33rd character and is refused.
    const Case cases[] = {
        {"a long paste", QStringLiteral("Evening "), QString(40, QLatin1Char('p')), QString(),
         QStringLiteral("Evening "), true},
        {"a paste that fits", QStringLiteral("Evening "), QString(24, QLatin1Char('p')), QString(),
         QStringLiteral("Evening ") + QString(24, QLatin1Char('p')), false},
        {"a wide character as the 32nd", QString(31, QLatin1Char('a')), QString(), smile,
         QString(31, QLatin1Char('a')) + smile, false},
        {"a 33rd character", QString(31, QLatin1Char('a')), QString(), smile + "b",
         QString(31, QLatin1Char('a')) + smile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveModeNameDialog dialog(path_);
        dialog.setName(c.proposed);
        // Starts at -1, so a callback that never ran is printed as -1 by the failing expectation.
        int refusals = -1;
        QString shown;
        ui::ModalScript script;
        script.then([&](QDialog& open) {
            QLineEdit& edit = nameEdit(open);
            auto* limit = qobject_cast<const ui::TextLimitValidator*>(edit.validator());
            EXPECT_NE(limit, nullptr);
            QSignalSpy heard(limit, &ui::TextLimitValidator::refused);
            // End drops the selection, so the paste or typing adds to the proposal instead of
            // replacing it.
            QTest::keyClick(&edit, Qt::Key_End);
            if (!c.pasted.isEmpty()) {
                QApplication::clipboard()->setText(c.pasted);
                QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            }
            // Each code point goes as one key event carrying all its text, so the wide character
            // arrives whole, never as two halves.
            for (char32_t code : c.typed.toUcs4())
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString::fromUcs4(&code, 1), Qt::NoModifier);
            refusals = static_cast<int>(heard.count());
            shown = edit.text();
            // Accepting makes dialog.name() comparable with what the edit showed.
            ui::control<QPushButton>(&open, IDOK)->click();
            return ui::IDCANCEL;
        });
        EXPECT_EQ(ui::runModal(dialog), ui::IDOK);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(dialog.name(), c.expected);
        EXPECT_EQ(refusals > 0, c.refused) << refusals;
    }
}

TEST_F(SaveModeNameTest, CancelKeepsTheHandedInNameAndTheFile) {
    const std::string before = readFile(path_);
    // Cancel button and Escape key must both end the dialog in the same way.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancle");
        SaveModeNameDialog dialog(path_);
        dialog.setName(QStringLiteral("Evening"));
        ui::ModalScript script;
        script.then([escape](QDialog& shown) {
            // The edit is changed first, so the check below proves cancelling restores the
            // handed-in name.
            nameEdit(shown).setText(QStringLiteral("Other"));
            if (escape) QTest::keyClick(&nameEdit(shown), Qt::Key_Escape);
            else ui::control<QPushButton>(&shown, IDCANCEL)->click();
            return ui::IDOK;
        });
        EXPECT_EQ(ui::runModal(dialog), ui::IDCANCEL);
        EXPECT_EQ(dialog.name(), "Evening");
    }
    // Neither cancel touches the file, byte for byte.
    EXPECT_EQ(readFile(path_), before);
}

TEST_F(SaveModeNameTest, AnEmptyNameIsRefusedWithBothMessagesAndTheDialogStaysOpen) {
    SaveModeNameDialog dialog(path_);
    dialog.setName(QStringLiteral("Evening"));
    QStringList seen;
    bool stayedOpen = false;
    ui::ModalScript script;
    script
        .then([&](QDialog& shown) {
            // OK with an empty name raises the two messages, which the two answerMessage steps
            // answer; the dialog is checked as still visible only afterwards.
            typeNameAndOk(QString())(shown);
            stayedOpen = shown.isVisible();
            // The operator types a name after all.
            return typeNameAndOk(QStringLiteral("Late"))(shown);
        })
        .then(answerMessage(ui::IDOK, &seen))
        .then(answerMessage(ui::IDOK, &seen));
    EXPECT_EQ(ui::runModal(dialog), ui::IDOK);
    EXPECT_TRUE(stayedOpen);
    // Titles are recorded in opening order: the dialog itself, the warning, then a message titled
    // with the application name.
    EXPECT_EQ(script.titles(), QStringList({"Save Mode", "warning", QApplication::applicationDisplayName()}));
    EXPECT_TRUE(seen.contains("name is null!!!!!")) << seen.join('|').toStdString();
    EXPECT_EQ(dialog.name(), "Late");
    // Neither the refused name nor the accepted Late changes the file.
    EXPECT_EQ(names(), (std::vector<std::string>{"Evening", "Night"}));
}

TEST_F(SaveModeNameTest, ExistingNamesAreReplacedOnlyAfterConfirmation) {
    struct Case {
        const char* what;
        QString typed;
        bool asked;                       // the replacement question appears
        int answer;                       // to that question
        int result;                       // of the dialog
        std::vector<std::string> remain;  // names in the file afterwards
    };
    // Case matters, so evening is a new name; two blanks are not treated as empty. Replacing
    // removes Evening from the file once confirmed. Declining ends the dialog with IDCANCEL.
    const Case cases[] = {
        {"new name", "Morning", false, 0, ui::IDOK, {"Evening", "Night"}},
        {"other case", "evening", false, 0, ui::IDOK, {"Evening", "Night"}},
        {"blanks only", "  ", false, 0, ui::IDOK, {"Evening", "Night"}},
        {"replace", "Evening", true, ui::IDOK, ui::IDOK, {"Night"}},
        {"declined", "Night", true, ui::IDCANCEL, ui::IDCANCEL, {"Evening", "Night"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten each case because the replace case removes Evening.
        writeModes();
        const std::string before = readFile(path_);
        SaveModeNameDialog dialog(path_);
        dialog.setName(QStringLiteral("NEW_MODE"));
        QStringList seen;
        bool open = false;
        ui::ModalScript script;
        script
            .then([&](QDialog& shown) {
                typeNameAndOk(c.typed)(shown);
                open = shown.isVisible();
                return ui::IDCANCEL;
            })
            .then(answerMessage(c.answer, &seen));
        EXPECT_EQ(ui::runModal(dialog), c.result);
        // Only a declined replacement leaves the dialog visible after OK.
        EXPECT_EQ(open, c.result != ui::IDOK);
        // The answerMessage step stays unused when no question appears.
        EXPECT_EQ(script.remaining(), c.asked ? 0u : 1u);
        if (c.asked) {
            EXPECT_TRUE(seen.contains("are you sure change " + c.typed)) << seen.join('|').toStdString();
        }
        if (c.result == ui::IDOK) {
            EXPECT_EQ(dialog.name(), c.typed);
        }
        EXPECT_EQ(names(), c.remain);
        if (c.answer == ui::IDCANCEL && c.asked) {
            EXPECT_EQ(readFile(path_), before);
        }
    }
}

TEST_F(SaveModeNameTest, WithoutAModeFileAnyNameIsNewAndNothingIsWritten) {
    // The absent folder is never made, so no mode file exists.
    const std::string missing = dir_.filePath(QStringLiteral("absent/XMLTEST.XML")).toStdString();
    SaveModeNameDialog dialog(missing);
    ui::ModalScript script;
    script.then(typeNameAndOk(QStringLiteral("Evening")));
    EXPECT_EQ(ui::runModal(dialog), ui::IDOK);
    // Only the dialog itself appears: no warning and no replacement question.
    EXPECT_EQ(script.titles(), QStringList({"Save Mode"}));
    EXPECT_EQ(dialog.name(), "Evening");
    // Accepting a name writes nothing, not even the missing folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

}  // namespace
}  // namespace kweave::test
