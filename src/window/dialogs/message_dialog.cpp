#include "message_dialog.h"

#include <QLabel>

#include "dialog_builder.h"
#include "message_font.h"

namespace kweave::dialogs {
namespace {

// A long message (a list of values that could not be sent, say) grows the
// dialog downwards instead of being cut off; a short one keeps the
// template's size and layout.
void growToFit(QWidget& dialog, QLabel& label) {
    const int extra = label.heightForWidth(label.width()) - label.height();
    if (extra <= 0) return;
    const int labelBottom = label.geometry().bottom();
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != &label && child->y() > labelBottom) child->move(child->x(), child->y() + extra);
    }
    label.resize(label.width(), label.height() + extra);
    dialog.setFixedSize(dialog.width(), dialog.height() + extra);
}

}  // namespace

MessageDialog::MessageDialog(int dialogId, int messageId, QWidget* parent)
    : ui::Dialog(dialogId, parent), m_static(ui::control<QLabel>(this, messageId)) {
    if (m_static != nullptr) m_static->setWordWrap(true);
}

void MessageDialog::onInitDialog() {
    setWindowTitle(m_caption);
    if (m_static == nullptr) return;
    m_static->setText(m_message);
    applyMessageFont(*m_static, m_font);
    growToFit(*this, *m_static);
}

}  // namespace kweave::dialogs
