// Drops typed characters other than the digits 0-9 from an edit, the way a
// digits-only edit behaves: pasted text is not filtered, and keys that type
// nothing (arrows, Delete, Backspace) keep working.
#pragma once

#include <QObject>

namespace kweave::ui {

class DigitsOnlyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kweave::ui
