#include "hex_edit.h"

#include <QKeyEvent>

namespace kweave::dialogs {

namespace {

constexpr QStringView kHexCharacters = u"0123456789AaBbCcDdEeFf";

// Keys the dialog handles before any edit sees a character: Enter presses
// the default button, Escape cancels, Tab moves the focus.
bool isDialogKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
           key == Qt::Key_Backtab;
}

// Ctrl with a letter (or [ \ ] ^ _) types a control character: the copy, cut,
// paste, undo and select-all shortcuts among them.
bool typesControlCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::ControlModifier) return false;
    const int key = event.key();
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_BracketLeft && key <= Qt::Key_Underscore);
}

bool isHexCharacter(const QString& text) { return text.size() == 1 && kHexCharacters.contains(text.at(0)); }

// True when the key goes on to the usual edit handling.
bool passesKey(const QKeyEvent& event) {
    const int key = event.key();
    if (isDialogKey(key)) return true;
    if (key == Qt::Key_Backspace || typesControlCharacter(event)) return false;
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return true;  // arrows, Delete, Home, End, ...
    return isHexCharacter(text);
}

}  // namespace

HexEdit::HexEdit(QWidget* parent) : QLineEdit(parent) {}

void HexEdit::keyPressEvent(QKeyEvent* event) {
    if (passesKey(*event)) {
        QLineEdit::keyPressEvent(event);
    } else {
        event->accept();
    }
}

}  // namespace kweave::dialogs
