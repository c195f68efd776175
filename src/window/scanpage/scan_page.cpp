#include "scan_page.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "scan_seconds.h"
#include "dialog_builder.h"
#include "diagnostics.h"
#include "drop_down_combo.h"
#include "list_update.h"
#include "modal.h"
#include "mode_file_path.h"
#include "notice_dialog.h"
#include "harmless_default_question.h"
#include "pending_edits.h"
#include "report_list.h"
#include "resource_ids.h"
#include "setup_page_menu.h"

namespace kweave::scanpage {

ScanPage::ScanPage(ScanPageWiring wiring, QWidget* parent)
    : ScanPage(std::move(wiring), fleet::modeFilePath(), parent) {}

ScanPage::ScanPage(const std::string& modeFilePath, QWidget* parent) : ScanPage({}, modeFilePath, parent) {}

ScanPage::ScanPage(ScanPageWiring wiring, const std::string& modeFilePath, QWidget* parent)
    : PropertyPage(res::IDD_SCAN_PAGE, parent),
      m_wiring(std::move(wiring)),
      m_List_Tx(ui::requireControl<QTableWidget>(this, res::IDC_SCAN_TX_LIST)),
      m_List_Tx_Edit(*this, *m_List_Tx, kweave::devicelist::txListParams(res::IDC_SCAN_TX_CELL_COMBO)),
      m_List_Rx(ui::requireControl<QTableWidget>(this, res::IDC_SCAN_RX_LIST)),
      m_List_Rx_Edit(*this, *m_List_Rx, kweave::devicelist::rxListParams(res::IDC_SCAN_RX_CELL_COMBO)),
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
      m_Status(new QLabel(this)),
      m_Update(*this),
      m_scanTasks(*this, *this, m_wiring.host) {
    connectControls();
    onInitDialog();
}

ScanPage::~ScanPage() {
    // An Update's exchange in flight ends in the host; the scan tasks go
    // with their member.
    m_Update.requestStop();
    if (m_wiring.host) m_Update.handOver(*m_wiring.host);
}

namespace {

// Asks with the answers given and a Cancel that is both the default and
// the Escape answer, so a stray Enter or Escape keeps things as they are.
// Returns the index of the answer chosen, -1 for Cancel.
int askCancelFirst(QWidget* parent, const QString& text,
                   std::initializer_list<std::pair<QString, QMessageBox::ButtonRole>> answers) {
    QMessageBox ask(QMessageBox::Question, QStringLiteral("warning"), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (const auto& [label, role] : answers) buttons << ask.addButton(label, role);
    QPushButton* stay = ask.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    ask.setDefaultButton(stay);
    ask.setEscapeButton(stay);
    ui::runModal(ask);
    return static_cast<int>(buttons.indexOf(ask.clickedButton()));
}

// Between the scan time and the progress bar, as wide as the bar.
constexpr res::DlgRect kStatusRect{15, 34, 456, 9};

}  // namespace

void ScanPage::onInitDialog() {
    initListColumns();
    m_Edit_ScanTime->setText(QStringLiteral("3"));
    m_Status->setObjectName(QStringLiteral("scanStatus"));
    m_Status->setGeometry(ui::mapDialogRect(ui::dialogUnits(font()), kStatusRect));
}

QString ScanPage::statusText() const { return m_Status->text(); }

void ScanPage::showStatus(const QString& text) { m_Status->setText(text); }

void ScanPage::connectControls() {
    connect(m_Btn_Scan, &QPushButton::clicked, this, [this] { onStartScan(); });
    connect(m_Btn_TxSetup, &QPushButton::clicked, this, [this] { onTxSetup(); });
    connect(m_Btn_RxSetup, &QPushButton::clicked, this, [this] { onRxSetup(); });
    connect(m_Btn_Update, &QPushButton::clicked, this, [this] { onUpdateClicked(); });
    connect(m_Cmb_Mode, &ui::DropDownCombo::closedUp, this, [this] { onModeChosen(); });
    // The setup pages talk to their device while they are open: not during
    // a scan, like the other buttons that reach devices.
    const auto notScanning = [this] { return m_Btn_Scan->isEnabled(); };
    for (const DeviceListKind kind : {DeviceListKind::Tx, DeviceListKind::Rx}) {
        installSetupPageMenu(listOf(kind), kind, this, notScanning,
                             [this, kind](const QString& mac) { openSetupPage(kind, mac); });
    }
}

void ScanPage::endCellEdits() {
    m_List_Tx_Edit.cancelEdit();
    m_List_Rx_Edit.cancelEdit();
}

void ScanPage::onSetActive() {
    // The rows come back from the device table, in its order; values the
    // lists held and Update has not sent (typed, from a mode, left by a
    // failed Update) stay in them.
    endCellEdits();
    const PendingEdits tx = pendingEdits(*m_List_Tx, core::copyDeviceTable(DeviceKindTx));
    const PendingEdits rx = pendingEdits(*m_List_Rx, core::copyDeviceTable(DeviceKindRx));
    fillListsFromDevices();
    restorePendingEdits(*m_List_Tx, tx);
    restorePendingEdits(*m_List_Rx, rx);
    m_ModeRows.reset();
    showCounters();
    initCmbModeList(QString());
}

void ScanPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    PropertyPage::keyPressEvent(event);
}

void ScanPage::initListColumns() {
    m_List_Tx_Edit.cancelEdit();
    m_List_Rx_Edit.cancelEdit();
    devicelist::setupDeviceList(*m_List_Tx, DeviceListKind::Tx);
    devicelist::setupDeviceList(*m_List_Rx, DeviceListKind::Rx);
}

void ScanPage::fillListsFromDevices() {
    initListColumns();
    devicelist::fillFromDatabase(*m_List_Rx, DeviceListKind::Rx, " tRxArray  MAC is : %S \n",
                                 "initCListCtrl tRxArray.entryCount:%d, i:%d, name:%s \n");
    devicelist::fillFromDatabase(*m_List_Tx, DeviceListKind::Tx, " tTxArray  MAC is : %S \n",
                                 "initCListCtrl tTxArray.entryCount:%d, i:%d, name:%s \n");
}

void ScanPage::onStartScan() {
    endCellEdits();
    // A scan starts the lists afresh from what the devices answer.
    if (hasUnsentEdits() && !mayDropUnsentEdits(QStringLiteral("Scan again and drop them?"))) return;
    m_List_Tx->setRowCount(0);
    m_List_Rx->setRowCount(0);
    m_ModeRows.reset();
    showCounters();
    m_ScanRunning = true;
    IptvClearDeviceArray(DeviceKindTx);
    IptvClearDeviceArray(DeviceKindRx);
    setScanButtonsEnabled(false);
    showStatus(QStringLiteral("Scanning\u2026"));
    // Tasks never read widgets: the scan time is read here, once.
    m_scanTasks.start(scanSeconds(m_Edit_ScanTime->text()));
}

void ScanPage::setScanButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_Btn_Scan, m_Btn_Update, m_Btn_RxSetup, m_Btn_TxSetup}) button->setEnabled(enabled);
}

void ScanPage::onTxSetup() { openSetupIp(DeviceListKind::Tx); }

void ScanPage::onRxSetup() { openSetupIp(DeviceListKind::Rx); }

void ScanPage::openSetupIp(DeviceListKind kind) {
    if (!m_wiring.openSetupIp) return;
    runAndShowTableChanges([this, kind] { m_wiring.openSetupIp(this, kind); });
}

void ScanPage::openSetupPage(DeviceListKind kind, const QString& mac) {
    if (!m_wiring.openSetupPage) return;
    runAndShowTableChanges([this, kind, &mac] { m_wiring.openSetupPage(this, kind, mac); });
}

void ScanPage::runAndShowTableChanges(const std::function<void()>& open) {
    const DeviceTableSnapshot before = takeDeviceTableSnapshot();
    open();
    showDeviceTableChanges(before, *m_List_Tx, *m_List_Rx);
}

void ScanPage::onUpdateClicked() {
    if (m_Update.running() || !m_Btn_Update->isEnabled()) return;
    endCellEdits();
    setUpdateRunning(true);
    m_BeforeUpdate = takeDeviceTableSnapshot();
    // A device that does not answer costs seconds per value: the values go
    // out on a task, one exchange at a time, while the window stays alive.
    m_Update.startForResult([this, rows = readListRows(*m_List_Tx, *m_List_Rx)](const ui::TaskContext& task) {
        auto result = std::make_shared<ListSendResult>(sendListRows(rows, task.keepGoing()));
        return std::function<void()>([this, result] { updateDone(*result); });
    });
}

void ScanPage::setUpdateRunning(bool running) {
    // Scan, mode selection and the setup pages also reach the devices or
    // rebuild the lists: none of them while values go out.
    setScanButtonsEnabled(!running);
    m_Cmb_Mode->setEnabled(!running);
    showStatus(running ? QStringLiteral("Sending the changes\u2026") : QString());
}

void ScanPage::updateDone(const ListSendResult& result) {
    setUpdateRunning(false);
    // Rows rebuilt meanwhile (a tab switch) show the table as it was before
    // the values went out; they must show what the devices hold now.
    showDeviceTableChanges(m_BeforeUpdate, *m_List_Tx, *m_List_Rx);
    showSentNames(*m_List_Tx, *m_List_Rx, result.cutNames);
    std::function<void()> close = std::move(m_CloseAfterUpdate);
    m_CloseAfterUpdate = nullptr;
    // One summary after the whole pass, not a dialog per value: what was not
    // sent, what may not have arrived, and the rows for devices not found.
    const QString warningText = updateWarningText(result);
    if (!warningText.isEmpty()) dialogs::showNotice(this, QStringLiteral("warning"), warningText);
    // The window stays open while values are still pending.
    if (close && !result.failed()) close();
}

bool ScanPage::hasUnsentEdits() const { return hasUnsentChanges(readListRows(*m_List_Tx, *m_List_Rx)); }

bool ScanPage::mayClose(std::function<void()> close) {
    endCellEdits();
    if (m_Update.running()) {
        // Already closing once the values are out.
        if (m_CloseAfterUpdate) return false;
        const bool later = askCancelFirst(this,
                                          QStringLiteral("Update is still sending the changes to the devices.\n"
                                                         "Close the window once they are sent?"),
                                          {{QStringLiteral("Close when sent"), QMessageBox::AcceptRole}}) == 0;
        // The values went out while the question was open: ask as if now.
        if (!m_Update.running()) return later && mayClose(std::move(close));
        if (!later) return false;
        showStatus(QStringLiteral("Sending the changes\u2026 The window closes when they are sent."));
        // Ask again once the values in flight are out: some may be left.
        m_CloseAfterUpdate = [this, close] {
            if (mayClose(close)) close();
        };
        return false;
    }
    if (!hasUnsentEdits()) return true;
    // Enter and Escape both keep the window and the edits.
    const int answer = askCancelFirst(
        this,
        QStringLiteral("The lists hold changes that Update has not sent to the devices.\n"
                       "Send the changes first?"),
        {{QStringLiteral("Send"), QMessageBox::AcceptRole}, {QStringLiteral("Discard"), QMessageBox::DestructiveRole}});
    if (answer == 1) return true;
    if (answer == 0) {
        m_CloseAfterUpdate = std::move(close);
        // During a scan the Update waits for its end (scanFinished).
        if (m_Btn_Update->isEnabled()) onUpdateClicked();
    }
    return false;
}

bool ScanPage::mayDropUnsentEdits(const QString& question) {
    dialogs::HarmlessDefaultQuestion ask(this);
    ask.setCaption(QStringLiteral("warning"));
    ask.setMessage(QStringLiteral("The lists hold changes that Update has not sent to the devices.\n") + question);
    return ui::runModal(ask) == ui::IDOK;
}

bool ScanPage::mayEscape() {
    if (!m_ScanRunning) return true;
    // A second Escape or Enter keeps the window.
    return askCancelFirst(this, QStringLiteral("A scan is running.\nClose the window anyway?"),
                          {{QStringLiteral("Close"), QMessageBox::AcceptRole}}) == 0;
}

void ScanPage::showCounters() {
    setCounter(DeviceListKind::Tx, m_List_Tx->rowCount());
    setCounter(DeviceListKind::Rx, m_List_Rx->rowCount());
}

void ScanPage::setCounter(DeviceListKind kind, int count) {
    if (kind == DeviceListKind::Tx) m_Group_Tx->setTitle(QString::asprintf("Tx Device: %d", count));
    else m_Group_Rx->setTitle(QString::asprintf("Rx Device: %d", count));
}

QTableWidget& ScanPage::listOf(DeviceListKind kind) { return kind == DeviceListKind::Tx ? *m_List_Tx : *m_List_Rx; }

void ScanPage::setScanProgressRange(int maximum) {
    // A range of 0..0 turns the bar into a busy indicator that never stops;
    // a scan of no time (negative) keeps the bar at 0 instead.
    m_Progress->setRange(0, maximum > 0 ? maximum : 1);
}

void ScanPage::setScanProgress(int position) { m_Progress->setValue(position); }

void ScanPage::insertScannedRow(DeviceListKind kind, int row, const DeviceRowTexts& texts) {
    QTableWidget& list = listOf(kind);
    // The lists may have been refilled since the scan began (a page
    // activation, a mode selection): a device they show already keeps its
    // row and whatever the operator typed into it.
    if (rowOfMac(list, texts.mac) >= 0) return;
    row = ui::insertReportRow(list, row, texts.deviceId);
    devicelist::setDeviceRowTexts(list, row, texts);
}

void ScanPage::setScannedCount(DeviceListKind kind, int) {
    // The lists may hold more than the scan found so far (a mode's rows).
    setCounter(kind, listOf(kind).rowCount());
}

void ScanPage::scanFinished() {
    m_ScanRunning = false;
    setScanButtonsEnabled(true);
    const DeviceTableSnapshot found = takeDeviceTableSnapshot();
    showStatus(found.tx.empty() && found.rx.empty()
                   ? QStringLiteral("No device answered: check the network cable and the adapter, and that "
                                    "only one copy of this tool runs.")
                   : QString());
    // The operator asked to send the edits and close while the scan ran.
    if (m_CloseAfterUpdate) onUpdateClicked();
}

}  // namespace kweave::scanpage
