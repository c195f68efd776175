/*
 * After the base setup, makes Cancel the default and focused button. An unmodified Enter presses
 * OK only while OK holds the focus, and otherwise rejects.
 */
#include "harmless_default_question.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dialog_builder.h"
#include "resource_ids.h"

namespace kweave::dialogs {

void HarmlessDefaultQuestion::onInitDialog() {
    ConfirmDialog::onInitDialog();
    auto* ok = ui::control<QPushButton>(this, res::IDOK);
    auto* cancel = ui::control<QPushButton>(this, res::IDCANCEL);
    // If either button is missing, the template's default and focus stay as they were.
    if (!ok || !cancel) return;
    ok->setDefault(false);
    cancel->setDefault(true);
    cancel->setFocus(Qt::OtherFocusReason);
}

void HarmlessDefaultQuestion::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with a modifier, such as Ctrl, goes on to the base dialog's handling.
    if (enter && event->modifiers() == Qt::NoModifier) {
        auto* ok = ui::control<QPushButton>(this, res::IDOK);
        if (ok && focusWidget() == ok) ok->click();
        else reject();
        return;
    }
    ConfirmDialog::keyPressEvent(event);
}

}  // namespace kweave::dialogs
