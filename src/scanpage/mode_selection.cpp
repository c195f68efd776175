// The Select Mode combo: lists the saved modes and loads one into the lists.
#include <QTableWidget>

#include <string>
#include <vector>

#include "diagnostics.h"
#include "drop_down_combo.h"
#include "mode_list_adapter.h"
#include "veltrixdlg.h"

// Refills the combo from the mode file's list. An empty name leaves nothing selected, and so does
// a name that findText cannot find, because it returns -1.
void CVeltrixDlg::initCmbModeList(const QString& name) {
    m_Cmb_Mode->clear();
    std::vector<std::string> names;
    m_XmlParse.readXmlModeList(names);
    kweave::diagPrintf("initCmbModeList modeSize:%d \n", static_cast<int>(names.size()));
    for (const std::string& mode : names)
        m_Cmb_Mode->addString(QString::fromStdString(mode));
    m_Cmb_Mode->setCurrentIndex(name.isEmpty() ? -1 : m_Cmb_Mode->findText(name, Qt::MatchExactly));
}

void CVeltrixDlg::OnCbnCloseupCmbMode() {
    const QString name = m_Cmb_Mode->currentText();
    if (name.isEmpty())
        return;
    // The column layout is set up again before the chosen mode's rows are loaded into both lists
    // through the adapters.
    initListColumns();
    kweave::scanpage::ModeListAdapter tx(*m_List_Tx);
    kweave::scanpage::ModeListAdapter rx(*m_List_Rx);
    m_XmlParse.readXmlModeNode(name.toStdString(), tx, rx);
}
