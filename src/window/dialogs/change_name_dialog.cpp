/*
 * Builds the name dialog from its template and fills a field, capped at the device's byte limit,
 * with the name handed in by SetName. On OK it keeps the field's text as the name unless that text
 * is empty.
 */
#include "change_name_dialog.h"

#include <QLineEdit>

#include "diagnostics.h"
#include "dialog_builder.h"
#include "message_font.h"
#include "modal.h"
#include "notice_dialog.h"
#include "resource_ids.h"
#include "text_limit.h"

ChangeNameDialog::ChangeNameDialog(QWidget* parent)
    : Dialog(kweave::res::IDD_CHANGE_NAME, parent),
      m_edit(kweave::ui::control<QLineEdit>(this, kweave::res::IDC_CHANGE_NAME_EDIT)) {}

void ChangeNameDialog::onInitDialog() {
    // Without the field, the dialog shows no text and accept falls back to the name set earlier.
    if (m_edit == nullptr) return;
    kweave::app::applyMessageFont(*m_edit, m_font);
    // The device keeps the name in 32 bytes of UTF-8; the field holds no
    // more than arrives, so 16 "ä" fit, not 32.
    kweave::ui::limitText(*m_edit, kweave::ui::TextMeasure::Utf8Bytes, kMaxNameBytes);
    kweave::ui::setLimitedText(*m_edit, m_name);
    m_edit->selectAll();
    m_edit->setFocus();
}

void ChangeNameDialog::accept() {
    const QString text = m_edit != nullptr ? m_edit->text() : m_name;
    if (text.isEmpty()) {
        // An empty name returns before Dialog::accept, so the dialog stays open for another try.
        kweave::diagPrintf("name is null!!!!!\n");
        NoticeDialog warning(this);
        warning.SetCaption(QStringLiteral("warning"));
        warning.SetMessage(QStringLiteral("name is null!!!!!"));
        kweave::ui::runModal(warning);
        return;
    }
    m_name = text;
    kweave::diagPrintf("---name is %S !!!!!---\n", m_name.utf16());
    Dialog::accept();
}
