// An edit field that takes hexadecimal digits only (a MAC address, for one).
// Typed characters other than 0-9, a-f and A-F are dropped silently, and so
// are the control characters typing produces (Backspace, Ctrl+C/X/V, ...).
// Keys that produce no character (arrows, Delete, Home, End) and the context
// menu keep their usual effect, so a paste through the menu is not filtered.
#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace kweave::dialogs {

class HexEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit HexEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kweave::dialogs
