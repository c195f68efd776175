// What a page or dialog shows while its device work runs: a line of text
// saying what it is doing, and its controls disabled. Keyboard focus is moved
// to a harmless control before anything is disabled, so Qt never moves it on
// its own onto a button that reboots, resets or upgrades a device.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dialog_template.h"

class QLabel;
class QPushButton;

namespace kweave::setup {

// No push button of page is default or auto-default, so Enter never presses
// one, whichever has the focus.
void disarmEnter(QWidget& page);

// Before buttons are disabled: a focused one hands the focus to harbour.
void parkFocus(QWidget& harbour, const QList<QWidget*>& goingDisabled);

// Sets the tab order to the given controls, in that order.
void setReadingOrder(QWidget& page, const QList<int>& controlIds);

class WorkState {
public:
    // line: where the status line sits, in dialog units; harbour: the control
    // that keeps the focus (the device combo).
    WorkState(QWidget& page, QWidget& harbour, const res::DlgRect& line);

    // Shows text and disables every input control of the page.
    void begin(const QString& text);
    // Gives every control back the state it had and the focus to the
    // harbour when no control holds it; the line shows text (may be empty).
    void end(const QString& text = QString());
    bool active() const { return active_; }
    void setLine(const QString& text);
    QLabel& line() { return *line_; }

private:
    QWidget& page_;
    QWidget& harbour_;
    QLabel* line_;
    bool active_ = false;
    QList<QPair<QPointer<QWidget>, bool>> saved_;
};

// The object name of the status line, for tests and screenshots.
inline constexpr const char* kWorkLineName = "workLine";

}  // namespace kweave::setup
