// The Select Mode combo: lists the saved modes and loads one into the lists.
#include <QTableWidget>

#include <string>
#include <vector>

#include "diagnostics.h"
#include "drop_down_combo.h"
#include "list_update.h"
#include "mode_list_adapter.h"
#include "scan_page.h"

using kweave::scanpage::ScanPage;

void ScanPage::initCmbModeList(const QString& name) {
    m_Cmb_Mode->clear();
    std::vector<std::string> names;
    m_XmlParse.readXmlModeList(names);
    kweave::diagPrintf("initCmbModeList modeSize:%d \n", static_cast<int>(names.size()));
    for (const std::string& mode : names) m_Cmb_Mode->addString(QString::fromStdString(mode));
    m_Cmb_Mode->setCurrentIndex(name.isEmpty() ? -1 : m_Cmb_Mode->findText(name, Qt::MatchExactly));
}

void ScanPage::onModeChosen() {
    const QString name = m_Cmb_Mode->currentText();
    if (name.isEmpty()) return;
    endCellEdits();
    if (!mayReplaceRows(name)) {
        // The combo names no mode the lists do not show.
        m_Cmb_Mode->setCurrentIndex(-1);
        return;
    }
    initListColumns();
    kweave::devicelist::ModeListAdapter tx(*m_List_Tx);
    kweave::devicelist::ModeListAdapter rx(*m_List_Rx);
    m_XmlParse.readXmlModeNode(name.toStdString(), tx, rx);
    m_ModeRows = kweave::scanpage::readListRows(*m_List_Tx, *m_List_Rx);
    showCounters();
}

bool ScanPage::mayReplaceRows(const QString& modeName) {
    const kweave::scanpage::ListRows rows = kweave::scanpage::readListRows(*m_List_Tx, *m_List_Rx);
    // A mode as it was loaded can be loaded again: nothing typed is lost.
    if (m_ModeRows && rows == *m_ModeRows) return true;
    if (!kweave::scanpage::hasUnsentChanges(rows)) return true;
    return mayDropUnsentEdits(QStringLiteral("Load the mode \"%1\" in their place?").arg(modeName));
}
