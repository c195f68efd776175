/*
 * Implements the name-entry dialog driven by a NameForm. At start, it enlarges the field's font,
 * applies the form's length limit and preloads the proposed name. On OK, it refuses an empty
 * field, then asks the optional check, and only then stores the name and closes. The proposed name
 * and the accepted one share m_name, so a refused OK leaves the proposal in place.
 */
#include "name_dialog.h"

#include <QApplication>
#include <QLineEdit>

#include "diagnostics.h"
#include "dialog_builder.h"
#include "message_box.h"
#include "message_font.h"
#include "modal.h"
#include "notice_dialog.h"
#include "resource_ids.h"

namespace kweave::dialogs {

// Change Name measures UTF-8 bytes up to 32, shows the empty-name warning once and prints the
// accepted name.
const NameForm kChangeNameForm{
    res::IDD_CHANGE_NAME, res::IDC_CHANGE_NAME_EDIT, ui::TextMeasure::Utf8Bytes, 32, false, "---name is %S !!!!!---\n"};

NameDialog::NameDialog(const NameForm& form, QWidget* parent)
    : Dialog(form.dialogId, parent), m_form(form), m_edit(ui::requireControl<QLineEdit>(this, form.editId)) {}

void NameDialog::onInitDialog() {
    applyMessageFont(*m_edit, m_font);
    ui::limitText(*m_edit, m_form.measure, m_form.maxLength);
    ui::setLimitedText(*m_edit, m_name);
    m_edit->selectAll();
    m_edit->setFocus();
}

void NameDialog::accept() {
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        refuseEmptyName();
        return;
    }
    // The check may open dialogs of its own before it answers. A false answer returns without
    // touching m_name, so the dialog stays open with the typed text.
    if (m_check && !m_check(*this, text)) return;
    m_name = text;
    // acceptedLine carries a %S, which is matched here by the UTF-16 data of m_name.
    if (m_form.acceptedLine) diagPrintf(m_form.acceptedLine, m_name.utf16());
    Dialog::accept();
}

void NameDialog::refuseEmptyName() {
    diagPrintf("name is null!!!!!\n");
    showNotice(this, QStringLiteral("warning"), QStringLiteral("name is null!!!!!"));
    if (m_form.repeatEmptyWarning)
        ui::messageBox(this, QApplication::applicationDisplayName(), QStringLiteral("name is null!!!!!"));
}

}  // namespace kweave::dialogs
