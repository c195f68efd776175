// The hexadecimal edit, typed into like an operator would.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "qstring_print.h"
#include "control_classes.h"
#include "dialog.h"
#include "dialog_builder.h"
#include "hex_edit.h"
#include "modal.h"
#include "resource_ids.h"

using kweave::dialogs::HexEdit;

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;

// Characters are sent one key at a time, and only 0-9, a-f and A-F stay, in the case they were
// typed. So "g h:i.0x1F" keeps 0, 1 and F and drops the x.
TEST(HexEdit, KeepsTypedHexDigitsAsTheyAre) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"0a1B-zZ", "0a1B"},
        {"0123456789abcdefABCDEF", "0123456789abcdefABCDEF"},
        {"g h:i.0x1F", "01F"},
    };
    for (const auto& c : cases) {
        HexEdit edit;
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), c.kept) << c.typed;
    }
    // A letter outside ASCII, as a keyboard layout would type it.
    HexEdit edit;
    // The key event carries the text "ä" with the Adiaeresis key code; it must be dropped, so the
    // later "e" is all the edit holds.
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_Adiaeresis, QString::fromUtf8("\xC3\xA4"), Qt::NoModifier);
    QTest::keyClicks(&edit, "e");
    EXPECT_EQ(edit.text(), "e");
}

TEST(HexEdit, BackspaceAndClipboardShortcutsDoNothingDeleteAndArrowsWork) {
    HexEdit edit;
    edit.setText("0a1B");
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Right);
    // Home then Right puts the cursor between "0" and "a", and Backspace must leave the text
    // untouched.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "0a1B");
    // Delete removes the "a" after the cursor, giving "01B", and the cursor stays at 1.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "01B");
    EXPECT_EQ(edit.cursorPosition(), 1);
    QTest::keyClick(&edit, Qt::Key_End);
    // A plain C key types a lowercase c, which is kept as typed.
    QTest::keyClick(&edit, Qt::Key_C);
    EXPECT_EQ(edit.text(), "01Bc");

    // With everything selected, Ctrl+X, Ctrl+Z and Ctrl+V must each leave the text unchanged.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "01Bc");
}

TEST(HexEdit, TheBuilderMakesOneForHexFieldsAndEnterStillReachesTheDialog) {
    // Control classes must be registered before the builder can create a HexEdit for the MAC field
    // of the transmitter setup form.
    kweave::dialogs::registerControlClasses();
    ui::Dialog setup(res::IDD_TX_SETUP);
    HexEdit* mac = ui::control<HexEdit>(&setup, res::IDC_TX_MAC);
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->maxLength(), 12);

    // Enter in the field presses the dialog's default button.
    ui::Dialog ok(res::IDD_OK);
    // The OK dialog is the field's Qt parent and deletes it; the responder keeps only the raw
    // pointer.
    auto* field = new HexEdit(&ok);
    ui::ModalScript script;
    script.then([field](QDialog&) {
        field->setFocus();
        QTest::keyClicks(field, "ab");
        QTest::keyClick(field, Qt::Key_Return);
        return -1;
    });
    // IDOK shows that Return in the field reached the dialog's default button instead of being
    // consumed by the edit.
    EXPECT_EQ(ui::runModal(ok), ui::IDOK);
    EXPECT_EQ(field->text(), "ab");
}

}  // namespace
