/*
 * Builds the device scan page. The constructor looks up every control by resource ID and wires the
 * buttons, the mode combo and both setup-page context menus. It then lays out the list columns and
 * sets a scan time of 3. onSetActive resets the counters and refills both lists from the device
 * database. A scan clears the lists and the database, disables the Scan, Update and setup buttons,
 * and hands the scan time to m_ScanWorkers. The set/insert methods at the end update the widgets
 * with scan results, and scanFinished re-enables the buttons.
 */
#include "veltrixdlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <cstring>
#include <string>

#include "decimal_text.h"
#include "dialog_builder.h"
#include "diagnostics.h"
#include "drop_down_combo.h"
#include "iptv_setup_ip.h"
#include "list_update.h"
#include "modal.h"
#include "mode_file_path.h"
#include "ok_dialog.h"
#include "report_list.h"
#include "resource_ids.h"
#include "setup_page_menu.h"

namespace res = kweave::res;
namespace ui = kweave::ui;
using kweave::diagPrintf;
using kweave::scanpage::DeviceListKind;

CVeltrixDlg::CVeltrixDlg(QWidget* parent) : CVeltrixDlg(kweave::modeFilePath(), parent) {}

// m_List_Tx_Edit and m_List_Rx_Edit dereference m_List_Tx and m_List_Rx. Members are built in
// declaration order, not in the order of this list, so those list pointers must be declared first.
CVeltrixDlg::CVeltrixDlg(const std::string& modeFilePath, QWidget* parent)
    : PropertyPage(res::IDD_SCAN_PAGE, parent),
      m_List_Tx(ui::requireControl<QTableWidget>(this, res::IDC_SCAN_TX_LIST)),
      m_List_Tx_Edit(*this, *m_List_Tx, kweave::scanpage::txListParams(res::IDC_SCAN_TX_CELL_COMBO)),
      m_List_Rx(ui::requireControl<QTableWidget>(this, res::IDC_SCAN_RX_LIST)),
      m_List_Rx_Edit(*this, *m_List_Rx, kweave::scanpage::rxListParams(res::IDC_SCAN_RX_CELL_COMBO)),
      m_XmlParse(modeFilePath),
      m_Cmb_Mode(ui::requireControl<ui::DropDownCombo>(this, res::IDC_SCAN_MODE_COMBO)),
      m_Edit_ScanTime(ui::requireControl<QLineEdit>(this, res::IDC_SCAN_TIME)),
      m_Progress(ui::requireControl<QProgressBar>(this, res::IDC_SCAN_PROGRESS)),
      m_Group_Tx(ui::requireControl<QGroupBox>(this, res::IDC_SCAN_TX_GROUP)),
      m_Group_Rx(ui::requireControl<QGroupBox>(this, res::IDC_SCAN_RX_GROUP)),
      m_Btn_Scan(ui::requireControl<QPushButton>(this, res::IDC_SCAN_START)),
      m_Btn_Update(ui::requireControl<QPushButton>(this, res::IDC_SCAN_UPDATE)),
      m_Btn_TxSetup(ui::requireControl<QPushButton>(this, res::IDC_SCAN_TX_SETUP)),
      m_Btn_RxSetup(ui::requireControl<QPushButton>(this, res::IDC_SCAN_RX_SETUP)),
      m_ScanWorkers(*this, *this) {
    connectControls();
    OnInitDialog();
}

CVeltrixDlg::~CVeltrixDlg() = default;

void CVeltrixDlg::OnInitDialog() {
    initListColumns();
    m_Edit_ScanTime->setText(QStringLiteral("3"));
}

void CVeltrixDlg::connectControls() {
    connect(m_Btn_Scan, &QPushButton::clicked, this, [this] { OnBnClickedStartScan(); });
    connect(m_Btn_TxSetup, &QPushButton::clicked, this, [this] { OnBnClickedTxSetup(); });
    connect(m_Btn_RxSetup, &QPushButton::clicked, this, [this] { OnBnClickedRxSetup(); });
    connect(m_Btn_Update, &QPushButton::clicked, this, [this] { OnBnClickedUpdate(); });
    connect(m_Cmb_Mode, &ui::DropDownCombo::closedUp, this, [this] { OnCbnCloseupCmbMode(); });
    // The setup pages talk to their device while they are open: not during
    // a scan, like the other buttons that reach devices.
    const auto notScanning = [this] { return m_Btn_Scan->isEnabled(); };
    // The Scan button's enabled state stands for "no scan running": setScanButtonsEnabled(false)
    // disables it from scan start until scanFinished.
    kweave::scanpage::installSetupPageMenu(*m_List_Tx, DeviceListKind::Tx, this, notScanning);
    kweave::scanpage::installSetupPageMenu(*m_List_Rx, DeviceListKind::Rx, this, notScanning);
}

void CVeltrixDlg::onSetActive() {
    // Both counters read 0 before the lists are rebuilt from the database; the empty name leaves
    // no mode selected in the combo.
    setCounter(DeviceListKind::Rx, 0);
    setCounter(DeviceListKind::Tx, 0);
    initCListCtrl();
    initCmbModeList(QString());
}

void CVeltrixDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are accepted here and never passed on to PropertyPage; every other key is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    PropertyPage::keyPressEvent(event);
}

void CVeltrixDlg::initListColumns() {
    setupDeviceList(*m_List_Tx, DeviceListKind::Tx);
    setupDeviceList(*m_List_Rx, DeviceListKind::Rx);
}

namespace {

// Copies one kind's database into the list, inserting entry i at row i so the rows follow database
// order, and logs each entry's MAC, index, name and IP. The name is bounded by strnlen to the
// field's size, so an unterminated field still ends. The copy is freed after the loop.
void fillFromDatabase(QTableWidget& list, int kind, const char* macLine, const char* countLine) {
    DeviceArray copy;
    IptvGetDeviceArray(kind, &copy);
    for (int i = 0; i < copy.entryCount; ++i) {
        const DeviceEntry& entry = copy.items[i];
        kweave::scanpage::insertDeviceRow(list, i, entry);
        const QString mac = kweave::scanpage::macText(entry.mac);
        const std::string name(reinterpret_cast<const char*>(entry.name),
                               strnlen(reinterpret_cast<const char*>(entry.name), sizeof entry.name));
        diagPrintf(macLine, mac.utf16());
        diagPrintf(countLine, copy.entryCount, i, name.c_str());
        diagPrintf("DeviceIp: %u.%u.%u.%u\n", entry.ipAddress[0], entry.ipAddress[1], entry.ipAddress[2],
                   entry.ipAddress[3]);
    }
    IptvFreeDeviceArray(&copy);
}

}  // namespace

void CVeltrixDlg::initCListCtrl() {
    initListColumns();
    fillFromDatabase(*m_List_Rx, DeviceKindRx, " tRxArray  MAC is : %S \n",
                     "initCListCtrl tRxArray.entryCount:%d, i:%d, name:%s \n");
    fillFromDatabase(*m_List_Tx, DeviceKindTx, " tTxArray  MAC is : %S \n",
                     "initCListCtrl tTxArray.entryCount:%d, i:%d, name:%s \n");
}

void CVeltrixDlg::OnBnClickedStartScan() {
    setCounter(DeviceListKind::Rx, 0);
    setCounter(DeviceListKind::Tx, 0);
    // Lists, counters and both database tables are emptied before the workers start, so the new
    // scan's results land in empty lists.
    m_List_Tx->setRowCount(0);
    m_List_Rx->setRowCount(0);
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
    // The buttons are disabled before start, which also disables the context-menu setup entries
    // for the whole scan.
    setScanButtonsEnabled(false);
    // Workers never read widgets: the scan time is read here, once.
    m_ScanWorkers.start(kweave::scanpage::scanSeconds(m_Edit_ScanTime->text()));
}

void CVeltrixDlg::setScanButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_Btn_Scan, m_Btn_Update, m_Btn_RxSetup, m_Btn_TxSetup})
        button->setEnabled(enabled);
}

void CVeltrixDlg::OnBnClickedTxSetup() { openSetupIp(DeviceKindTx); }

void CVeltrixDlg::OnBnClickedRxSetup() { openSetupIp(DeviceKindRx); }

void CVeltrixDlg::openSetupIp(int deviceKind) {
    IPTV_SETUP_IP dialog(this);
    dialog.setDeviceKind(deviceKind);
    ui::runModal(dialog);
}

void CVeltrixDlg::OnBnClickedUpdate() {
    // Reads, sends and applies cut names on the GUI thread, blocking it for every exchange.
    const QStringList failures = kweave::scanpage::sendListChanges(*m_List_Tx, *m_List_Rx);
    if (failures.isEmpty())
        return;
    // One summary after the whole pass, not a dialog per failed value.
    OK warning(this);
    warning.SetCaption(QStringLiteral("warning"));
    // The failure lines, one per value that could not be sent, follow a "Not sent:" heading.
    warning.SetMessage(QStringLiteral("Not sent:\n") + failures.join(QLatin1Char('\n')));
    ui::runModal(warning);
}

void CVeltrixDlg::setCounter(DeviceListKind kind, int count) {
    if (kind == DeviceListKind::Tx)
        m_Group_Tx->setTitle(QString::asprintf("Tx Device: %d", count));
    else
        m_Group_Rx->setTitle(QString::asprintf("Rx Device: %d", count));
}

QTableWidget& CVeltrixDlg::listOf(DeviceListKind kind) {
    return kind == DeviceListKind::Tx ? *m_List_Tx : *m_List_Rx;
}

// Examples: a maximum of 10 gives 0..10, while 0 or -1 both give 0..1.
void CVeltrixDlg::setScanProgressRange(int maximum) {
    // A range of 0..0 turns the bar into a busy indicator that never stops;
    // a scan of no time (negative) keeps the bar at 0 instead.
    m_Progress->setRange(0, maximum > 0 ? maximum : 1);
}

void CVeltrixDlg::setScanProgress(int position) { m_Progress->setValue(position); }

// Takes texts built elsewhere, unlike insertDeviceRow. The row number that insertReportRow returns
// is the one filled.
void CVeltrixDlg::insertScannedRow(DeviceListKind kind, int row, const kweave::scanpage::DeviceRowTexts& texts) {
    QTableWidget& list = listOf(kind);
    row = ui::insertReportRow(list, row, texts.deviceId);
    kweave::scanpage::setDeviceRowTexts(list, row, texts);
}

void CVeltrixDlg::setScannedCount(DeviceListKind kind, int count) { setCounter(kind, count); }

// Re-enabling the buttons also makes the setup-page menu entries available again.
void CVeltrixDlg::scanFinished() { setScanButtonsEnabled(true); }
