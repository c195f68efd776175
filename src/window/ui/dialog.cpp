/*
 * Builds a QDialog from its template and gives it classic dialog behaviour: OK and Cancel wired to
 * accept and reject, one-time initialisation on first show, and Enter handling that honours the
 * template's default button.
 */
#include "dialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dialog_builder.h"
#include "modal.h"

namespace kweave::ui {

Dialog::Dialog(int dialogId, QWidget* parent) : QDialog(parent), dialogId_(dialogId) {
    buildDialog(*this, dialogId);
    if (auto* ok = control<QPushButton>(this, IDOK)) connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (auto* cancel = control<QPushButton>(this, IDCANCEL))
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the first button the template marked default, if there is one.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            defaultButton_ = button;
            break;
        }
    }
}

void Dialog::setVisible(bool visible) {
    // Initialisation runs before QDialog shows the dialog, and only on the first show.
    if (visible && !initialised_) {
        initialised_ = true;
        onInitDialog();
    }
    QDialog::setVisible(visible);
}

// done(IDCANCEL) makes the result IDCANCEL rather than QDialog::Rejected.
void Dialog::reject() { done(IDCANCEL); }

void Dialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // The focused button, else the default button, takes Enter.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled() && focused->autoDefault()) {
            focused->click();
            return;
        }
        if (defaultButton_) {
            if (defaultButton_->isEnabled() && defaultButton_->isVisible()) defaultButton_->click();
            // Enter is swallowed even when the default button is disabled or hidden.
            return;
        }
        accept();
        return;
    }
    // Enter with a modifier held, and every other key, go to QDialog's own handling.
    QDialog::keyPressEvent(event);
}

}  // namespace kweave::ui
