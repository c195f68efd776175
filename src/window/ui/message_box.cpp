#include "message_box.h"

#include "modal.h"

namespace kweave::ui {

int messageBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // QMessageBox ends with the clicked button's code; report it as IDOK.
    const int result = runModal(box);
    return result == IDCANCEL ? IDCANCEL : IDOK;
}

}  // namespace kweave::ui
