// The IPv4 field as an installer uses it: typing a whole address over the one
// shown, pasting one, and an octet out of range kept in view for the dialog
// to refuse instead of quietly becoming another number.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <ostream>
#include <vector>

#include "ipv4_field.h"

// Readable octet texts in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(QLatin1Char('|')).toStdString(); }
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

namespace ui = kweave::ui;

// Reads the four octet edits in index order, 0 to 3, so each expectation is one list for the whole
// field.
QStringList octetTexts(const ui::Ipv4Field& field) {
    QStringList texts;
    for (int i = 0; i < 4; ++i) texts << field.octetEdit(i)->text();
    return texts;
}

// How the caret comes into the octet: Tab selects its text, a click at its
// end leaves the text as it is.
enum class Entry { Selected, CaretAtEnd };

// Each case builds a fresh field, fills in the start address before showing it, and makes it the
// active window so focus and key events reach the real octet edits.
struct Shown {
    ui::Ipv4Field field;
    explicit Shown(const ui::Ipv4Field::Octets& start) {
        field.setAddress(start);
        field.show();
        // Key clicks sent to no widget go to the focused one, which needs an active window; the
        // wait reports a failure if activation never comes.
        QApplication::setActiveWindow(&field);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&field));
    }
    // Focuses one octet edit and places the caret as Entry says; the assert stops the case if
    // focus did not arrive, because the keys would then go to another widget.
    void enter(int octet, Entry entry) {
        QLineEdit* edit = field.octetEdit(octet);
        edit->setFocus();
        if (entry == Entry::Selected) edit->selectAll();
        else edit->end(false);
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }
    // Real key presses, each to whichever octet has the focus by then.
    void type(const char* keys) { QTest::keyClicks(static_cast<QWidget*>(nullptr), QString::fromLatin1(keys)); }
};

TEST(Ipv4FieldTyping, AnAddressTypedOverTheOneShownLandsOctetByOctet) {
    struct Case {
        const char* name;
        int octet;
        Entry entry;
        const char* typed;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"whole address over the first octet", 0, Entry::Selected, "192.168.1.30", {"192", "168", "1", "30"}},
        {"short octets", 0, Entry::Selected, "10.1.2.3", {"10", "1", "2", "3"}},
        {"full octets without dots", 0, Entry::Selected, "192168001030", {"192", "168", "001", "030"}},
        {"a dot right after a full octet", 0, Entry::Selected, "100.200.30.40", {"100", "200", "30", "40"}},
        {"from the second octet", 1, Entry::Selected, "1.2", {"127", "1", "2", "2"}},
        {"over the last octet", 3, Entry::Selected, "77", {"127", "0", "0", "77"}},
        {"a digit at the end of a full octet starts the next", 0, Entry::CaretAtEnd, "5", {"127", "5", "0", "2"}},
        {"a dot at the end of an octet moves on", 2, Entry::CaretAtEnd, ".9", {"127", "0", "0", "9"}},
        {"a dot in the last octet goes nowhere", 3, Entry::CaretAtEnd, ".4", {"127", "0", "0", "24"}},
        {"letters are refused", 0, Entry::Selected, "1x.2", {"1", "2", "0", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each case, so focus and text from the previous case cannot carry over.
        Shown shown({127, 0, 0, 2});
        shown.enter(c.octet, c.entry);
        shown.type(c.typed);
        EXPECT_EQ(octetTexts(shown.field), c.expected);
    }
}

// Dots typed into an empty octet are dropped, so 10 and 20 fill the first two octets; blankOctet
// then reports index 2, and text() still joins all four parts with dots.
TEST(Ipv4FieldTyping, ADotInAnEmptyOctetIsIgnored) {
    Shown shown({0, 0, 0, 0});
    shown.field.clear();
    shown.enter(0, Entry::Selected);
    shown.type(".10..20.");
    EXPECT_EQ(octetTexts(shown.field), (QStringList{"10", "20", "", ""}));
    EXPECT_EQ(shown.field.blankOctet(), 2);
    EXPECT_EQ(shown.field.text(), "10.20..");
}

TEST(Ipv4FieldTyping, AnOctetAbove255StaysAsTypedAndIsReported) {
    struct Case {
        const char* typed;
        QStringList expected;
        int outOfRange;
    };
    const std::vector<Case> cases{
        {"300.1.2.3", {"300", "1", "2", "3"}, 0},   {"10.0.0.256", {"10", "0", "0", "256"}, 3},
        {"10.999.0.1", {"10", "999", "0", "1"}, 1}, {"255.255.255.255", {"255", "255", "255", "255"}, -1},
        {"0.0.0.0", {"0", "0", "0", "0"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Shown shown({127, 0, 0, 2});
        shown.enter(0, Entry::Selected);
        shown.type(c.typed);
        // Leaving the field must not turn the number into another one.
        shown.field.octetEdit(0)->setFocus();
        // Focus passes through the first and last octets and then leaves the field, so each of
        // these focus changes happens before the texts are read.
        shown.field.octetEdit(3)->setFocus();
        shown.field.clearFocus();
        EXPECT_EQ(octetTexts(shown.field), c.expected);
        EXPECT_EQ(shown.field.outOfRangeOctet(), c.outOfRange);
        EXPECT_EQ(shown.field.text(), c.expected.join(QLatin1Char('.')));
    }
}

// A dotted run pastes across octets from the focused one on, whatever the caret or selection; for
// example 1.30 into the third octet gives 127.0.1.30. A run needing more octets than remain, an
// empty part, four digits or a name leaves all four unchanged.
TEST(Ipv4FieldPaste, ADottedAddressFillsTheFieldFromAnyOctet) {
    struct Case {
        const char* name;
        QString clipboard;
        int octet;
        Entry entry;
        QStringList expected;
    };
    const QStringList unchanged{"127", "0", "0", "2"};
    const std::vector<Case> cases{
        {"whole address into the first octet", "192.168.1.30", 0, Entry::Selected, {"192", "168", "1", "30"}},
        {"whole address into the third octet", "192.168.1.30", 2, Entry::CaretAtEnd, {"192", "168", "1", "30"}},
        {"whole address with the caret after digits", "192.168.1.30", 0, Entry::CaretAtEnd, {"192", "168", "1", "30"}},
        {"blanks and a line end around it", " 10.0.0.7\n", 3, Entry::Selected, {"10", "0", "0", "7"}},
        {"a shorter run fills from the octet on", "1.30", 2, Entry::Selected, {"127", "0", "1", "30"}},
        {"a run longer than the octets left", "1.2.3", 2, Entry::Selected, unchanged},
        {"five parts", "1.2.3.4.5", 0, Entry::Selected, unchanged},
        {"an empty part", "192..1.30", 0, Entry::Selected, unchanged},
        {"a part of four digits", "1921.168.1.30", 0, Entry::Selected, unchanged},
        {"a name", "printer.local", 0, Entry::Selected, unchanged},
        {"an octet above 255 stays to be refused", "192.168.1.300", 0, Entry::Selected, {"192", "168", "1", "300"}},
        {"digits alone paste into the octet", "42", 1, Entry::Selected, {"127", "42", "0", "2"}},
        {"letters alone are refused", "abc", 1, Entry::Selected, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown({127, 0, 0, 2});
        // The clipboard is set before focusing, so the shortcut reads the text of this case.
        QGuiApplication::clipboard()->setText(c.clipboard);
        shown.enter(c.octet, c.entry);
        // Ctrl+V is sent as a real key press to whichever octet edit has the focus.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(octetTexts(shown.field), c.expected);
    }
}

TEST(Ipv4FieldPaste, TypingGoesOnAfterAPastedAddress) {
    Shown shown({127, 0, 0, 2});
    QGuiApplication::clipboard()->setText(QStringLiteral("10.0.0.7"));
    shown.enter(1, Entry::Selected);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_V, Qt::ControlModifier);
    shown.type("1");
    EXPECT_EQ(octetTexts(shown.field), (QStringList{"10", "0", "0", "71"}))
        << "the caret waits at the end of the last octet pasted";
}

// The paste must come through the edit's own context-menu action, found by its &Paste text, and
// still spread a dotted address over all four octets.
TEST(Ipv4FieldPaste, TheContextMenusPasteTakesADottedAddressWholeToo) {
    Shown shown({127, 0, 0, 2});
    QGuiApplication::clipboard()->setText(QStringLiteral("127.0.0.88"));
    QLineEdit* edit = shown.field.octetEdit(1);
    shown.enter(1, Entry::CaretAtEnd);
    bool chosen = false;
    // The menu runs its own loop: choose Paste from inside it, as a click would.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QLatin1String("&Paste"))) {
                // The menu is closed before the action is triggered, so the paste runs once the
                // popup is gone, as it would after a click.
                menu->close();
                action->trigger();
                chosen = true;
                return;
            }
        }
        // When no Paste action is found, the menu is still closed so that sendEvent returns and
        // the check on chosen reports the failure.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the event synchronously, so it returns only after the menu's own loop has
    // ended.
    QApplication::sendEvent(edit, &event);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(octetTexts(shown.field), (QStringList{"127", "0", "0", "88"}));
}

// insert() puts text straight into one edit, outside the key and paste handling; text that is not
// an octet is refused whole, leaving the selected original 0 in place.
TEST(Ipv4FieldPaste, TextThatReachesAnOctetAnotherWayIsAnOctetOrNothing) {
    struct Case {
        QString inserted;
        QString octet;
    };
    const std::vector<Case> cases{
        {"1.2.3.4", "0"},  // refused whole, not cut to "1.2"
        {"1234", "0"},
        {"42", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inserted.toStdString());
        Shown shown({127, 0, 0, 2});
        QLineEdit* edit = shown.field.octetEdit(1);
        edit->selectAll();
        edit->insert(c.inserted);
        EXPECT_EQ(edit->text(), c.octet);
    }
}

}  // namespace
