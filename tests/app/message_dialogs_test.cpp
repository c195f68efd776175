// The message dialogs and Change Name, run through the modal seam with
// responders that click and type like an operator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "qstring_print.h"
#include "name_dialog.h"
#include "dialog_builder.h"
#include "loopback.h"
#include "modal.h"
#include "notice_dialog.h"
#include "confirm_dialog.h"
#include "resource_ids.h"
#include "text_limit.h"

using kweave::dialogs::ConfirmDialog;
using kweave::dialogs::NoticeDialog;

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;
using ui::IDCANCEL;
using ui::IDOK;

// ASSERT_NE in a void helper returns only from the helper, so a missing button fails the test but
// the caller's code goes on running.
void click(QDialog& dialog, int buttonId) {
    QPushButton* button = ui::control<QPushButton>(&dialog, buttonId);
    ASSERT_NE(button, nullptr) << buttonId;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Finds the Change Name edit by its resource id, or null when the dialog has none.
QLineEdit* nameEdit(QDialog& dialog) { return ui::control<QLineEdit>(&dialog, res::IDC_CHANGE_NAME_EDIT); }

// Types text one character per key, as a keyboard or an input method sends
// it: a character beyond U+FFFF arrives whole, never as two halves.
void typeCharacters(QWidget* target, const QString& text) {
    // toUcs4 yields one code point per element, so a surrogate pair becomes one char32_t, and
    // fromUcs4 rebuilds it as a two-unit string sent in a single key event.
    for (char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        // With Key_unknown, the edit can only take the character from the event's text.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// What a message dialog showed while it was open.
struct Seen {
    QString title;
    QString message;
    // Stays 0 when the dialog has no label with the requested id, so a missing label fails the
    // 23-pixel check.
    int messagePixels = 0;
    int dialogPixels = 0;
};

// Called from inside a responder while the dialog is open. It reads the title, the label's text
// and font size, and the dialog's own font size for comparison.
Seen look(QDialog& dialog, int messageId) {
    Seen seen;
    seen.title = dialog.windowTitle();
    if (QLabel* label = ui::control<QLabel>(&dialog, messageId)) {
        seen.message = label->text();
        seen.messagePixels = QFontInfo(label->font()).pixelSize();
    }
    seen.dialogPixels = QFontInfo(dialog.font()).pixelSize();
    return seen;
}

// One row for each way an operator can end a message dialog. make builds a fresh dialog, messageId
// names its text label, operate is the action and expected is the result runModal must return.
struct MessageCase {
    const char* what;
    std::function<std::unique_ptr<kweave::dialogs::MessageDialog>()> make;
    int messageId;
    std::function<void(QDialog&)> operate;
    int expected;
};

// Enter and the OK button give IDOK, and the close box and Escape give IDCANCEL. In every case the
// caption and message set before the run are shown, with the message in a 23-pixel font larger
// than the dialog's own.
TEST(MessageDialogs, ShowTheirTextsLargerAndEndAsTheOperatorChose) {
    const auto ok = [] { return std::make_unique<NoticeDialog>(); };
    const auto okCancle = [] { return std::make_unique<ConfirmDialog>(); };
    const std::vector<MessageCase> cases{
        {"OK: Enter", ok, res::IDC_OK_MESSAGE, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
        {"OK: button", ok, res::IDC_OK_MESSAGE, [](QDialog& d) { click(d, IDOK); }, IDOK},
        {"OK: close box", ok, res::IDC_OK_MESSAGE, [](QDialog& d) { d.close(); }, IDCANCEL},
        {"OK: Escape", ok, res::IDC_OK_MESSAGE, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        {"OKCANCLE: OK", okCancle, res::IDC_OKCANCLE_MESSAGE, [](QDialog& d) { click(d, IDOK); }, IDOK},
        {"OKCANCLE: Enter", okCancle, res::IDC_OKCANCLE_MESSAGE,
         [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
        {"OKCANCLE: Cancle", okCancle, res::IDC_OKCANCLE_MESSAGE, [](QDialog& d) { click(d, IDCANCEL); }, IDCANCEL},
        {"OKCANCLE: close box", okCancle, res::IDC_OKCANCLE_MESSAGE, [](QDialog& d) { d.close(); }, IDCANCEL},
    };
    for (const MessageCase& c : cases) {
        // A new script for each case means each run is answered only by that case's responder.
        ui::ModalScript script;
        Seen seen;
        // The responder records what is shown before acting. Returning -1 leaves the result to
        // whatever operate did to the dialog.
        script.then([&](QDialog& d) {
            seen = look(d, c.messageId);
            c.operate(d);
            return -1;
        });
        auto dialog = c.make();
        dialog->setCaption("warning");
        dialog->setMessage("are you sure delete Evening");
        EXPECT_EQ(ui::runModal(*dialog), c.expected) << c.what;
        EXPECT_EQ(seen.title, "warning") << c.what;
        EXPECT_EQ(seen.message, "are you sure delete Evening") << c.what;
        EXPECT_EQ(seen.messagePixels, 23) << c.what;
        EXPECT_GT(seen.messagePixels, seen.dialogPixels) << c.what;
    }
}

// A list of failures must be readable whole: the dialog grows to show every
// line, with the OK button still below the text; a short message keeps the
// template's size.
TEST(MessageDialogs, GrowToShowALongMessageWhole) {
    // Records the dialog's size, whether the label is tall enough for its wrapped text, and
    // whether the OK button sits below the text and inside the dialog.
    struct Shown {
        QSize dialog;
        bool textFits = false;
        bool buttonBelowText = false;
    };
    const auto show = [](const QString& message) {
        ui::ModalScript script;
        Shown shown;
        script.then([&](QDialog& d) {
            QLabel* label = ui::control<QLabel>(&d, res::IDC_OK_MESSAGE);
            QPushButton* button = ui::control<QPushButton>(&d, IDOK);
            shown.dialog = d.size();
            // heightForWidth at the label's current width is the height its wrapped text needs;
            // the text fits when that height is no more than the label's actual height.
            shown.textFits = label->heightForWidth(label->width()) <= label->height();
            // The button's top must lie below the label's bottom edge, and the button's bottom
            // must lie inside the dialog.
            shown.buttonBelowText = button->y() > label->geometry().bottom() &&
                                    button->geometry().bottom() < d.height();
            // Returning IDOK ends the run as soon as the measurements are taken.
            return IDOK;
        });
        NoticeDialog dialog;
        dialog.setCaption("warning");
        dialog.setMessage(message);
        ui::runModal(dialog);
        return shown;
    };
    const Shown brief = show("Update Success!");
    // Six lines of text against one line: only the height may grow, and the width must stay at the
    // template's.
    const Shown list = show(
        "Not sent:\nLobby TV: name Hall\nStage Rx 2: TX Connected 3\nBar Rx: TX Connected 7\n"
        "Foyer Rx: RX ID 12\nOffice Tx: TX ID 4");
    EXPECT_TRUE(brief.textFits);
    EXPECT_TRUE(brief.buttonBelowText);
    EXPECT_TRUE(list.textFits);
    EXPECT_TRUE(list.buttonBelowText);
    EXPECT_EQ(list.dialog.width(), brief.dialog.width());
    EXPECT_GT(list.dialog.height(), brief.dialog.height());
}

TEST(MessageDialogs, ShowTheTextsAgainOnEveryRun) {
    // The texts are handed in before each run; a dialog object reused for a
    // second message shows the second one.
    ui::ModalScript script;
    QStringList messages;
    const auto record = [&](QDialog& d) {
        messages << look(d, res::IDC_OK_MESSAGE).message;
        return IDOK;
    };
    // The chained responders answer the two runs in order, the first for the first dialog and the
    // second for the second.
    script.then(record).then(record);
    NoticeDialog first;
    first.setCaption("warning");
    first.setMessage("name is null!!!!!");
    ui::runModal(first);
    NoticeDialog second;
    second.setCaption("warning");
    second.setMessage("Update Success!");
    ui::runModal(second);
    EXPECT_EQ(messages, QStringList({"name is null!!!!!", "Update Success!"}));
}

// Each test gets a fresh script, a capture of the diagnostic text the dialog writes, and a dialog
// built from the Change Name form.
class ChangeName : public testing::Test {
protected:
    ui::ModalScript script;
    kweave::test::DiagnosticCapture diagnostics;
    kweave::dialogs::NameDialog dialog{kweave::dialogs::kChangeNameForm};
};

// The edit opens focused, with the handed-in name selected, so typed keys replace the name. OK
// stores "Hall" and writes a diagnostic line naming it.
TEST_F(ChangeName, OpensWithTheNameSelectedAndTypingReplacesIt) {
    QString selected;
    bool editFocused = false;
    int editPixels = 0;
    script.then([&](QDialog& d) {
        QLineEdit* edit = nameEdit(d);
        selected = edit->selectedText();
        editFocused = d.focusWidget() == edit;
        editPixels = QFontInfo(edit->font()).pixelSize();
        QTest::keyClicks(edit, "Hall");
        click(d, IDOK);
        return -1;
    });
    dialog.setName("Lobby TV");
    EXPECT_EQ(ui::runModal(dialog), IDOK);
    EXPECT_EQ(selected, "Lobby TV");
    EXPECT_TRUE(editFocused);
    EXPECT_EQ(editPixels, 23);
    EXPECT_EQ(dialog.name(), "Hall");
    EXPECT_TRUE(diagnostics.contains("---name is Hall !!!!!---\n"));
}

// Clearing the edit and pressing OK must raise a warning and keep the dialog open. Cancel then
// ends it, leaving name() at the handed-in name.
TEST_F(ChangeName, RefusesAnEmptyNameWithAWarningAndStaysOpen) {
    bool openAfterWarning = false;
    QString editAfterWarning = "?";
    Seen warningSeen;
    script
        .then([&](QDialog& d) {
            nameEdit(d)->clear();
            // The warning runs modally inside this click and is answered by the next responder, so
            // the lines below see the state after the warning has closed.
            click(d, IDOK);  // opens the warning, answered below
            openAfterWarning = d.isVisible();
            editAfterWarning = nameEdit(d)->text();
            click(d, IDCANCEL);
            return -1;
        })
        .then([&](QDialog& warning) {
            warningSeen = look(warning, res::IDC_OK_MESSAGE);
            return IDOK;
        });
    dialog.setName("Lobby TV");
    EXPECT_EQ(ui::runModal(dialog), IDCANCEL);
    EXPECT_TRUE(openAfterWarning);
    EXPECT_EQ(editAfterWarning, "");
    EXPECT_EQ(warningSeen.title, "warning");
    EXPECT_EQ(warningSeen.message, "name is null!!!!!");
    // No unanswered responder means the second one ran, so the warning really opened.
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_EQ(dialog.name(), "Lobby TV");
    EXPECT_TRUE(diagnostics.contains("name is null!!!!!\n"));
    // No "---name is" line means no name was accepted.
    EXPECT_FALSE(diagnostics.contains("---name is"));
}

TEST_F(ChangeName, TakesAtMost32CharactersAndKeepsBlanks) {
    // 33 characters are typed over the selected name, and only the first 32 are kept.
    const QString typed = QString(33, QChar('x'));
    script.then([&](QDialog& d) {
        QTest::keyClicks(nameEdit(d), typed);
        click(d, IDOK);
        return -1;
    });
    dialog.setName("Lobby TV");
    ASSERT_EQ(ui::runModal(dialog), IDOK);
    EXPECT_EQ(dialog.name(), QString(32, QChar('x')));

    // Only the empty text is refused: blanks are a name, untrimmed.
    kweave::dialogs::NameDialog blanks(kweave::dialogs::kChangeNameForm);
    script.then([&](QDialog& d) {
        QTest::keyClicks(nameEdit(d), "   ");
        // Return in the dialog accepts three blanks just as OK would.
        QTest::keyClick(&d, Qt::Key_Return);
        return -1;
    });
    blanks.setName("Lobby TV");
    ASSERT_EQ(ui::runModal(blanks), IDOK);
    EXPECT_EQ(blanks.name(), "   ");
}

// A device keeps 32 bytes of UTF-8, so the field stops there, not at 32
// characters: what would pass it is refused whole, with a beep, and never
// leaves half a character behind.
TEST_F(ChangeName, StopsAt32BytesOfUtf8AndRefusesWhatWouldPassIt) {
    // "ä" is two bytes in UTF-8, and the smiley is four bytes in UTF-8 and two UTF-16 units.
    const QString ae = QStringLiteral("\u00e4");                  // 2 bytes
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // 4 bytes, a surrogate pair
    struct Case {
        const char* what;
        QString start;     // the name handed in, kept; empty: "Lobby TV", replaced
        QString typed;     // typed key by key
        QString pasted;    // then pasted with Ctrl+V
        QString expected;  // the name OK returns
        bool refused;      // something was refused
    };
    // Worked bytes: 17 umlauts make 34, so 16 (32 bytes) stay and the 17th is refused. 31 + 2 and
    // 29 + 4 both make 33 and are refused. Eight smileys make exactly 32 and fit. "Hall " (5) plus
    // the 32-character paste makes 37, so the paste is refused whole. 5 + 13×2 + 1 = 32 fits. A
    // handed-in 31 + 2 is cut back to the 31 letters without any refusal signal.
    const std::vector<Case> cases{
        {"17 umlauts typed", QString(), ae.repeated(17), QString(), ae.repeated(16), true},
        {"33 letters typed", QString(), QString(33, QChar('x')), QString(), QString(32, QChar('x')), true},
        {"two-byte letter after 31", QString(31, QChar('a')), ae, QString(), QString(31, QChar('a')), true},
        {"four-byte character after 29", QString(29, QChar('a')), smile, QString(), QString(29, QChar('a')), true},
        {"eight four-byte characters fill it", QString(), smile.repeated(8), QString(), smile.repeated(8), false},
        {"a paste that would pass is refused whole", QStringLiteral("Hall "), QString(),
         QStringLiteral("Konferenzraum Ost, Bildschirm 12"), QStringLiteral("Hall "), true},
        {"a paste that fits goes in", QStringLiteral("Hall "), QString(), ae.repeated(13) + "x",
         QStringLiteral("Hall ") + ae.repeated(13) + "x", false},
        {"a name handed in too long is cut on a whole character", QString(31, QChar('a')) + ae, QString(), QString(),
         QString(31, QChar('a')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kweave::dialogs::NameDialog changeName(kweave::dialogs::kChangeNameForm);
        int refusals = -1;
        QString shown;
        script.then([&](QDialog& d) {
            QLineEdit* edit = nameEdit(d);
            // The edit's validator must be the text-limit validator; the spy counts every refusal
            // it reports.
            auto* limit = qobject_cast<const ui::TextLimitValidator*>(edit->validator());
            EXPECT_NE(limit, nullptr);
            QSignalSpy heard(limit, &ui::TextLimitValidator::refused);
            // A kept start name opens selected, so End moves the cursor after it. Without a start
            // name, typing replaces the selected "Lobby TV".
            if (!c.start.isEmpty()) QTest::keyClick(edit, Qt::Key_End);
            typeCharacters(edit, c.typed);
            if (!c.pasted.isEmpty()) {
                // Ctrl+V pastes from the application clipboard, which is filled here.
                QApplication::clipboard()->setText(c.pasted);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            }
            refusals = static_cast<int>(heard.count());
            shown = edit->text();
            click(d, IDOK);
            return -1;
        });
        changeName.setName(c.start.isEmpty() ? QStringLiteral("Lobby TV") : c.start);
        ASSERT_EQ(ui::runModal(changeName), IDOK);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(changeName.name(), c.expected);
        // Only whether any refusal happened is compared, not how many there were.
        EXPECT_EQ(refusals > 0, c.refused) << refusals;
        // Whatever the case, the accepted name is at most 32 UTF-8 bytes.
        EXPECT_LE(changeName.name().toUtf8().size(), 32);
    }
}

// The Cancel button, Escape and the close box each give IDCANCEL, and name() keeps the handed-in
// name even after "Hall" was typed.
TEST_F(ChangeName, CancelAndEscapeKeepTheNameHandedIn) {
    const std::vector<std::function<void(QDialog&)>> ways{
        [](QDialog& d) { click(d, IDCANCEL); },
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](QDialog& d) { d.close(); },
    };
    for (const auto& way : ways) {
        kweave::dialogs::NameDialog changeName(kweave::dialogs::kChangeNameForm);
        script.then([&](QDialog& d) {
            QTest::keyClicks(nameEdit(d), "Hall");
            way(d);
            return -1;
        });
        changeName.setName("Lobby TV");
        EXPECT_EQ(ui::runModal(changeName), IDCANCEL);
        EXPECT_EQ(changeName.name(), "Lobby TV");
    }
}

}  // namespace
