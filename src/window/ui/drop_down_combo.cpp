#include "drop_down_combo.h"

#include <QAbstractItemView>
#include <QEvent>

namespace kweave::ui {

DropDownCombo::DropDownCombo(QWidget* parent) : QComboBox(parent) { setEditable(false); }

int DropDownCombo::addString(const QString& text) {
    int index = count();
    if (sorted_) {
        // Case-insensitive like the classic sorted combo; equal texts go after.
        index = 0;
        while (index < count() && QString::compare(itemText(index), text, Qt::CaseInsensitive) <= 0) ++index;
    }
    insertItem(index, text);
    return index;
}

void DropDownCombo::showPopup() {
    QComboBox::showPopup();
    // The list's window also closes without hidePopup() (a click outside
    // it), so watch the window itself.
    QWidget* popup = view() ? view()->window() : nullptr;
    if (popup && popup != window() && popup != popup_) {
        popup_ = popup;
        popup_->installEventFilter(this);
    }
    open_ = popup && popup->isVisible();
}

void DropDownCombo::hidePopup() {
    QComboBox::hidePopup();
    noteClosed();
}

bool DropDownCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::Hide) noteClosed();
    return QComboBox::eventFilter(watched, event);
}

void DropDownCombo::noteClosed() {
    if (!open_) return;
    open_ = false;
    // Qt applies a choice right after hidePopup() returns; let it land first.
    QMetaObject::invokeMethod(
        this, [this]() { emit closedUp(); }, Qt::QueuedConnection);
}

}  // namespace kweave::ui
