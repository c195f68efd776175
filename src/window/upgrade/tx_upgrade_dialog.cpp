/*
 * Builds the Tx upgrade dialog with two rows, each wired to its own upgrade button: Tx firmware
 * with the package filter and encoder firmware with the bin filter. Both clicks go through
 * upgradeRow, which records the row's firmware type before asking the base to start.
 */
#include "tx_upgrade_dialog.h"

#include <QPushButton>

#include "devicelink.h"
#include "firmware_file.h"
#include "resource_ids.h"

namespace kweave::upgrade {

using namespace res;

namespace {

constexpr int kTxMaxDots = 9;

}  // namespace

TxUpgradeDialog::TxUpgradeDialog(QWidget* parent, ui::TaskHost* host)
    : UpgradeDialogBase(IDD_TX_UPGRADE, IDC_TX_UPGRADE_PROGRESS, IDC_TX_UPGRADE_TEXT, kTxMaxDots, parent, host),
      m_txRow(addRow({IDC_TX_UPGRADE_TX_PATH, IDC_TX_UPGRADE_TX_BROWSE, IDC_TX_UPGRADE_TX_START, kTxFirmwareFilter})),
      m_encoderRow(addRow({IDC_TX_UPGRADE_ENCODER_PATH, IDC_TX_UPGRADE_ENCODER_BROWSE, IDC_TX_UPGRADE_ENCODER_START,
                           kEncoderFirmwareFilter})) {
    connect(upgradeButton(m_txRow), &QPushButton::clicked, this, [this] { onUpgradeTxFirmware(); });
    connect(upgradeButton(m_encoderRow), &QPushButton::clicked, this, [this] { onUpgradeEncoderFirmware(); });
}

void TxUpgradeDialog::onUpgradeTxFirmware() { upgradeRow(m_txRow, FirmwareTx); }

void TxUpgradeDialog::onUpgradeEncoderFirmware() { upgradeRow(m_encoderRow, FirmwareEncoder); }

void TxUpgradeDialog::upgradeRow(int row, int firmwareType) {
    // The type is recorded even when startUpgrade then does nothing because the path is empty or
    // the run is not idle.
    m_firmwareType = firmwareType;
    startUpgrade(row, firmwareType);
}

}  // namespace kweave::upgrade
