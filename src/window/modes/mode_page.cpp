#include "mode_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "dialog_builder.h"
#include "diagnostics.h"
#include "drop_down_combo.h"
#include "mode_file_notice.h"
#include "mode_file_path.h"
#include "resource_ids.h"

namespace res = kweave::res;
namespace ui = kweave::ui;

namespace {

const QString kNewModeName = QStringLiteral("NEW_MODE");


}  // namespace

ModePage::ModePage(QWidget* parent) : ModePage(kweave::fleet::modeFilePath(), parent) {}

ModePage::ModePage(const std::string& modeFilePath, QWidget* parent)
    : PropertyPage(res::IDD_MODE_PAGE, parent),
      m_List_Tx(ui::requireControl<QTableWidget>(this, res::IDC_MODE_TX_LIST)),
      m_List_Tx_Edit(*this, *m_List_Tx, kweave::scanpage::txListParams(res::IDC_MODE_TX_CELL_COMBO)),
      m_List_Rx(ui::requireControl<QTableWidget>(this, res::IDC_MODE_RX_LIST)),
      m_List_Rx_Edit(*this, *m_List_Rx, kweave::scanpage::rxListParams(res::IDC_MODE_RX_CELL_COMBO)),
      m_ModeName(kNewModeName),
      m_XmlParse(modeFilePath),
      m_Cmb_Mode(ui::requireControl<ui::DropDownCombo>(this, res::IDC_MODE_COMBO)),
      m_Static_ModeName(ui::requireControl<QLabel>(this, res::IDC_MODE_NAME)),
      m_Btn_Save(ui::requireControl<QPushButton>(this, res::IDC_MODE_SAVE)),
      m_Btn_Del(ui::requireControl<QPushButton>(this, res::IDC_MODE_DELETE)) {
    connectControls();
    onInitDialog();
}

ModePage::~ModePage() = default;

void ModePage::onInitDialog() {
    // The saved-mode combo keeps the file's order.
    m_Cmb_Mode->setSorted(false);
    initListColumns();
    // The keyboard visits the controls in reading order (the lists let Tab
    // go themselves).
    setTabOrder(m_List_Tx, m_List_Rx);
    setTabOrder(m_List_Rx, m_Btn_Save);
    setTabOrder(m_Btn_Save, m_Btn_Del);
    setTabOrder(m_Btn_Del, m_Cmb_Mode);
    // A damaged mode file is news for the operator, whichever page reads it
    // first.
    kweave::modes::tellWhenModeFileUnreadable();
    kweave::diagPrintf("mode OnInitDialog\n");
}

void ModePage::connectControls() {
    // Inside the sheet (a dialog) a focused button would take Enter as a
    // click; on this page Enter does nothing.
    for (QPushButton* button : {m_Btn_Save, m_Btn_Del}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_Btn_Save, &QPushButton::clicked, this, [this] { onSaveMode(); });
    connect(m_Btn_Del, &QPushButton::clicked, this, [this] { onDeleteMode(); });
    connect(m_Cmb_Mode, &ui::DropDownCombo::closedUp, this, [this] { onModeChosen(); });
}

void ModePage::onSetActive() {
    // A composition not saved yet outlives a visit to the other page; lists
    // the operator has not changed show the devices of the last scan again.
    if (hasUnsavedEdits()) {
        initCmbModeList(m_ModeName);
        return;
    }
    activate();
}

void ModePage::activate() {
    initCListCtrl();
    rememberListsAsShown();
    showModeName(kNewModeName);
    m_Btn_Del->setEnabled(false);
    initCmbModeList(m_ModeName);
}

void ModePage::showModeName(const QString& name) {
    m_ModeName = name;
    m_Static_ModeName->setText(m_ModeName);
}

void ModePage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    PropertyPage::keyPressEvent(event);
}
