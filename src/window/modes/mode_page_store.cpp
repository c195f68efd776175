// The Pre edit mode page and the mode file: the Select Mode combo, SAVE MODE
// and DEL MODE.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <vector>

#include "diagnostics.h"
#include "drop_down_combo.h"
#include "modal.h"
#include "mode_file_notice.h"
#include "mode_list_adapter.h"
#include "harmless_default_question.h"
#include "confirm_dialog.h"
#include "save_mode_name.h"
#include "mode_page.h"

namespace ui = kweave::ui;
using kweave::diagPrintf;
using kweave::devicelist::ModeListAdapter;
using kweave::modes::ModePage;

// The combo is rebuilt from the file on each call, so it reflects removals made elsewhere, such as
// the Save Mode check dropping a replaced mode.
void ModePage::initCmbModeList(const QString& name) {
    m_Cmb_Mode->clear();
    std::vector<std::string> names;
    m_XmlParse.readXmlModeList(names);
    diagPrintf("initCmbModeList modeSize:%d \n", static_cast<int>(names.size()));
    // Stays -1 when no mode matches name (NEW_MODE, for one), so the combo shows no selection.
    int selected = -1;
    for (const std::string& mode : names) {
        const QString text = QString::fromStdString(mode);
        const int index = m_Cmb_Mode->addString(text);
        // With duplicate names the last one stays selected.
        if (text == name) selected = index;
    }
    m_Cmb_Mode->setCurrentIndex(selected);
}

// The order matters. The dialog's check has already removed any mode of the same name, so
// addXmlModeNode appends the new one at the end. Only after that are the lists remembered as saved
// and the combo refilled with the new name selected.
void ModePage::onSaveMode() {
    dialogs::NameDialog dialog(kSaveModeNameForm, this);
    checkAgainstModeFile(dialog, m_XmlParse.path());
    dialog.setName(m_ModeName);
    // Cancel leaves the page, the lists and the file as they were.
    if (ui::runModal(dialog) != ui::IDOK) return;
    showModeName(dialog.name());
    ModeListAdapter tx(*m_List_Tx);
    ModeListAdapter rx(*m_List_Rx);
    std::string keptOldFile;
    // keptOldFile stays empty unless the store replaced a damaged file, in which case it names the
    // copy of the old one.
    m_XmlParse.addXmlModeNode(m_ModeName.toStdString(), tx, rx, &keptOldFile);
    rememberListsAsShown();
    m_Btn_Del->setEnabled(true);
    initCmbModeList(m_ModeName);
    diagPrintf("mode name , name is %S \n", m_ModeName.utf16());
    if (!keptOldFile.empty()) showReplacedModeFile(this, m_XmlParse.path(), keptOldFile);
}

void ModePage::onDeleteMode() {
    dialogs::ConfirmDialog confirm(this);
    confirm.setCaption(QStringLiteral("warning"));
    confirm.setMessage(QStringLiteral("are you sure delete ") + m_ModeName);
    if (ui::runModal(confirm) != ui::IDOK) {
        diagPrintf("del mod cancle\n");
        return;
    }
    // After the removal the page goes back to the new-mode state: the lists come from the device
    // database, and DEL MODE is disabled.
    m_XmlParse.removeXmlModeNode(m_ModeName.toStdString());
    activate();
}

void ModePage::onModeChosen() {
    // Index -1 (nothing selected) and an empty entry both end here.
    const QString name = m_Cmb_Mode->currentIndex() < 0 ? QString() : m_Cmb_Mode->currentText();
    if (name.isEmpty()) return;
    if (!mayDropUnsavedEdits(name)) {
        // The combo goes back to the mode the lists still show.
        initCmbModeList(m_ModeName);
        return;
    }
    showModeName(name);
    m_Btn_Del->setEnabled(true);
    // The lists are emptied first, so the mode's rows replace what was shown instead of adding to
    // it.
    initListColumns();
    ModeListAdapter tx(*m_List_Tx);
    ModeListAdapter rx(*m_List_Rx);
    m_XmlParse.readXmlModeNode(m_ModeName.toStdString(), tx, rx);
    // The loaded mode now counts as the saved state, so hasUnsavedEdits is false until the next
    // edit.
    rememberListsAsShown();
}

bool ModePage::mayDropUnsavedEdits(const QString& modeName) {
    // Without unsaved edits the choice goes ahead and no question is asked.
    if (!hasUnsavedEdits()) return true;
    dialogs::HarmlessDefaultQuestion confirm(this);
    confirm.setCaption(QStringLiteral("warning"));
    confirm.setMessage(
        QStringLiteral("The lists hold changes that are not saved.\nShow %1 and drop them?").arg(modeName));
    return ui::runModal(confirm) == ui::IDOK;
}
