/*
 * Implements a Save Mode name dialog bound to one mode file path. On start, the name field gets
 * the enlarged font, a 32-character limit and the proposed name, selected and focused. On OK, an
 * empty field brings a notice and then a message box. A non-empty name goes through confirmName,
 * which asks before removing a mode of the same name from the file. Only a confirmed name is
 * stored in m_Name and closes the dialog, so after IDOK the file no longer holds a mode of that
 * name.
 */
#include "save_mode_name_dialog.h"

#include <QApplication>
#include <QLineEdit>

#include <utility>
#include <vector>

#include "dialog_builder.h"
#include "diagnostics.h"
#include "message_box.h"
#include "message_font.h"
#include "modal.h"
#include "notice_dialog.h"
#include "confirm_dialog.h"
#include "resource_ids.h"
#include "text_limit.h"
#include "mode_file_xml.h"

using kweave::diagPrintf;
namespace ui = kweave::ui;

SaveModeNameDialog::SaveModeNameDialog(std::string modeFilePath, QWidget* parent)
    : Dialog(kweave::res::IDD_SAVE_MODE, parent),
      m_ModeFilePath(std::move(modeFilePath)),
      m_Edit_Name(ui::control<QLineEdit>(this, kweave::res::IDC_SAVE_MODE_NAME)) {
    // The methods below dereference m_Edit_Name without checks, so a template lacking the field
    // stops here in debug builds.
    Q_ASSERT(m_Edit_Name);
}

void SaveModeNameDialog::onInitDialog() {
    kweave::app::applyMessageFont(*m_Edit_Name, m_Font);
    // A paste that would pass the limit is refused, not cut to a name the
    // operator never saw.
    ui::limitText(*m_Edit_Name, ui::TextMeasure::Characters, kMaxNameLength);
    ui::setLimitedText(*m_Edit_Name, m_Name);
    m_Edit_Name->selectAll();
    m_Edit_Name->setFocus();
}

void SaveModeNameDialog::accept() {
    const QString text = m_Edit_Name->text();
    if (text.isEmpty()) {
        refuseEmptyName();
        return;
    }
    // The diagnostic line is printed whether or not the name was confirmed.
    const bool confirmed = confirmName(text);
    diagPrintf("QX_MODE_SAVE_NAME end\n");
    if (!confirmed)
        return;
    m_Name = text;
    Dialog::accept();
}

void SaveModeNameDialog::refuseEmptyName() {
    diagPrintf("name is null!!!!!\n");
    NoticeDialog warning(this);
    warning.SetCaption(QStringLiteral("warning"));
    warning.SetMessage(QStringLiteral("name is null!!!!!"));
    ui::runModal(warning);
    ui::messageBox(this, QApplication::applicationDisplayName(), QStringLiteral("name is null!!!!!"));
}

// A fresh ModeFileXml on the path is read on each OK, so the answer reflects the file as it is at
// that moment. The loop stops at the first equal name.
bool SaveModeNameDialog::confirmName(const QString& text) {
    const kweave::fleet::ModeFileXml store(m_ModeFilePath);
    std::vector<std::string> names;
    store.readXmlModeList(names);
    diagPrintf("initCmbModeList modeSize:%d \n", static_cast<int>(names.size()));
    const std::string wanted = text.toStdString();
    for (const std::string& name : names) {
        if (name != wanted)
            continue;
        ConfirmDialog confirm(this);
        confirm.SetCaption(QStringLiteral("warning"));
        confirm.SetMessage(QStringLiteral("are you sure change ") + text);
        // Cancel returns false, which keeps the dialog open with the typed text.
        if (ui::runModal(confirm) != ui::IDOK) {
            diagPrintf("okCancleMessage cancle\n");
            return false;
        }
        diagPrintf("okCancleMessage ok\n");
        // The old mode is removed before the dialog closes, so the page's save that follows
        // appends rather than duplicates.
        store.removeXmlModeNode(wanted);
        return true;
    }
    return true;
}
