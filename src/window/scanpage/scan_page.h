// The "Device Scan Page": the sheet's first page, where the devices on the
// LAN are found and listed, their names and IDs edited and sent, and saved
// modes loaded into the lists.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device_row.h"
#include "device_table_changes.h"
#include "editable_device_list.h"
#include "list_update_worker.h"
#include "property_page.h"
#include "scan_view.h"
#include "scan_workers.h"
#include "mode_file_xml.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kweave::ui {
class DropDownCombo;
}

class ScanPage : public kweave::ui::PropertyPage, private kweave::scanpage::ScanView {
    Q_OBJECT

public:
    // The page on this computer's mode file.
    explicit ScanPage(QWidget* parent = nullptr);
    // The page on another mode file (tests use temporary folders).
    explicit ScanPage(const std::string& modeFilePath, QWidget* parent = nullptr);
    // Stops the scan workers first; none touches the page afterwards.
    ~ScanPage() override;

    // Empties both lists and gives them their columns again.
    void initListColumns();
    // initListColumns(), then fills both lists from the device database.
    void initCListCtrl();
    // Refills the Select Mode combo from the mode file and selects name
    // when the file has it; the empty name selects nothing.
    void initCmbModeList(const QString& name);

    // Whether the lists hold values that Update has not sent yet. Rows for
    // devices the scan did not find are none: Update cannot send them.
    bool hasUnsentEdits() const;
    // Asked when the window is about to close. While Update sends, the
    // operator chooses to close once it is done (close() then runs) or to
    // stay; false either way. Without unsent edits: true. With some, the
    // operator chooses: send them first (false now; close() runs once they
    // are all sent), discard them (true) or stay (false).
    bool mayClose(std::function<void()> close);
    // Asked before Escape closes the window (mayClose follows): during a
    // scan the operator confirms first, since a stray Escape would end it.
    bool mayEscape();
    // True from Start Scan until discovery has ended.
    bool scanRunning() const { return m_ScanRunning; }
    // True while Update's values are being sent.
    bool updateRunning() const { return m_Update.running(); }
    // The line under the scan time: what the page is doing, or what to
    // check when a scan found nothing.
    QString statusText() const;

    // Control handlers.
    void onStartScan();
    void onTxSetup();
    void onRxSetup();
    void onUpdateClicked();
    void onModeChosen();

protected:
    void onSetActive() override;
    // Enter never acts on this page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onInitDialog();
    void connectControls();
    void openSetupIp(int deviceKind);
    void setCounter(kweave::scanpage::DeviceListKind kind, int count);
    // The counters show how many devices the lists hold.
    void showCounters();
    // An ID cell still being edited gets its value back: while its combo is
    // open the cell is empty, and an empty cell must never be read as a
    // value to send.
    void endCellEdits();
    // Asked before a mode replaces the rows: true when nothing would be
    // lost, or the operator agrees to drop the unsent values.
    bool mayReplaceRows(const QString& modeName);
    // Says the lists hold unsent changes and asks question; true on OK.
    bool mayDropUnsentEdits(const QString& question);
    void setScanButtonsEnabled(bool enabled);
    void setUpdateRunning(bool running);
    void updateDone(const kweave::scanpage::ListSendResult& result);
    void showStatus(const QString& text);
    // Runs open (a setup page or Setup Ip) and then shows in the rows what it
    // changed in the device table.
    void runAndShowTableChanges(const std::function<void()>& open);
    QTableWidget& listOf(kweave::scanpage::DeviceListKind kind);

    // ScanView: what the scan workers change, on the GUI thread.
    void setScanProgressRange(int maximum) override;
    void setScanProgress(int position) override;
    void insertScannedRow(kweave::scanpage::DeviceListKind kind, int row,
                          const kweave::scanpage::DeviceRowTexts& texts) override;
    void setScannedCount(kweave::scanpage::DeviceListKind kind, int count) override;
    void scanFinished() override;

    QTableWidget* m_List_Tx;
    // Tx editing state: the cell under the drop-down, the name being
    // changed and the cell combo m_List_Tx_Com.
    kweave::scanpage::EditableDeviceList m_List_Tx_Edit;
    QTableWidget* m_List_Rx;
    kweave::scanpage::EditableDeviceList m_List_Rx_Edit;
    kweave::fleet::ModeFileXml m_XmlParse;
    kweave::ui::DropDownCombo* m_Cmb_Mode;

    QLineEdit* m_Edit_ScanTime;
    QProgressBar* m_Progress;
    QGroupBox* m_Group_Tx;
    QGroupBox* m_Group_Rx;
    QPushButton* m_Btn_Scan;
    QPushButton* m_Btn_Update;
    QPushButton* m_Btn_TxSetup;
    QPushButton* m_Btn_RxSetup;
    QLabel* m_Status;
    // The device table when Update started: a page activation may rebuild
    // the rows from it while the values are still on their way.
    kweave::scanpage::DeviceTableSnapshot m_BeforeUpdate;
    // Set while an Update sends before the window closes.
    std::function<void()> m_CloseAfterUpdate;
    bool m_ScanRunning = false;
    // The rows as the last mode selection filled them; none once the rows
    // come from the device table again. Replacing them loses nothing typed.
    std::optional<kweave::scanpage::ListRows> m_ModeRows;
    kweave::scanpage::ListUpdateWorker m_Update;

    // Last member: destroyed first, so the workers stop while every control
    // still exists.
    kweave::scanpage::ScanWorkers m_ScanWorkers;
};
