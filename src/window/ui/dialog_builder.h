// Builds the widgets of a dialog template inside a host widget (a dialog or a
// property page) and finds them again by control ID.
//
// Dialog units follow the Windows dialog manager: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth
// of its line height, rounded to the nearest pixel. The average character
// width is the width of the 52 letters "A".."Z" "a".."z" divided by 26,
// then halved with rounding up; the line height is QFontMetrics::height().
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "dialog_template.h"

namespace kweave::ui {

struct DialogUnits {
    int avgCharWidth;  // pixels
    int lineHeight;    // pixels
};

DialogUnits dialogUnits(const QFont& font);

// Pixel rectangle of a rectangle given in dialog units.
QRect mapDialogRect(const DialogUnits& units, const res::DlgRect& rect);

// The font of a template. "MS Shell Dlg" names the system's dialog font, so
// it maps to the application's default family at the template's point size.
QFont dialogFont(const res::DialogTemplate& dialog);

// Creates every control of the template as a child of host, sets the host's
// font, window title (the caption) and size (fixed for a QDialog). Returns
// false, creating nothing, for an unknown dialog ID.
bool buildDialog(QWidget& host, int dialogId);
void buildDialog(QWidget& host, const res::DialogTemplate& dialog);

// The object name every built control carries: its ID in decimal.
QString controlName(int controlId);

// The control with the given ID among host's descendants, or nullptr when
// there is none or it is not a W.
template <class W>
W* control(QWidget* host, int controlId) {
    return host ? host->findChild<W*>(controlName(controlId)) : nullptr;
}

// The same, for controls the host's own template is known to hold.
template <class W>
W* requireControl(QWidget* host, int controlId) {
    W* widget = control<W>(host, controlId);
    Q_ASSERT(widget);
    return widget;
}

}  // namespace kweave::ui
