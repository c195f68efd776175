/*
 * Builds a message dialog around a label found by id, setting caption, text and font when it
 * opens.
 */
#include "message_dialog.h"

#include <QLabel>

#include "dialog_builder.h"
#include "message_font.h"

namespace kweave::app {

MessageDialog::MessageDialog(int dialogId, int messageId, QWidget* parent)
    : ui::Dialog(dialogId, parent), m_static(ui::control<QLabel>(this, messageId)) {
    if (m_static != nullptr) m_static->setWordWrap(true);
}

void MessageDialog::onInitDialog() {
    setWindowTitle(m_caption);
    // A layout without the label still gets its caption.
    if (m_static == nullptr) return;
    m_static->setText(m_message);
    applyMessageFont(*m_static, m_font);
}

}  // namespace kweave::app
