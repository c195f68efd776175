/*
 * Sets up the Tx upgrade dialog with two rows: one for Tx packages and one for encoder images.
 * Each row has its own path, browse and start controls, plus its own file filter. A row's start
 * button records the firmware type and passes that row to startUpgrade.
 */
#include "txupgradedialog.h"

#include <QPushButton>

#include "devicelink.h"
#include "firmware_file.h"
#include "resource_ids.h"

using namespace kweave::res;
using kweave::upgrade::kEncoderFirmwareFilter;
using kweave::upgrade::kTxFirmwareFilter;

namespace {

constexpr int kTxMaxDots = 9;

}  // namespace

// addRow returns the int row handle that is later passed to upgradeButton and startUpgrade.
CTxUpgradeDialog::CTxUpgradeDialog(QWidget* parent)
    : UpgradeDialogBase(IDD_TX_UPGRADE, IDC_TX_UPGRADE_PROGRESS, IDC_TX_UPGRADE_TEXT, kTxMaxDots, parent),
      m_txRow(addRow({IDC_TX_UPGRADE_TX_PATH, IDC_TX_UPGRADE_TX_BROWSE, IDC_TX_UPGRADE_TX_START, kTxFirmwareFilter})),
      m_encoderRow(addRow({IDC_TX_UPGRADE_ENCODER_PATH, IDC_TX_UPGRADE_ENCODER_BROWSE, IDC_TX_UPGRADE_ENCODER_START,
                           kEncoderFirmwareFilter})) {
    connect(upgradeButton(m_txRow), &QPushButton::clicked, this, [this] { OnUpgradeTxFw(); });
    connect(upgradeButton(m_encoderRow), &QPushButton::clicked, this, [this] { OnUpgradeEncoderFw(); });
}

void CTxUpgradeDialog::OnUpgradeTxFw() { upgradeRow(m_txRow, FirmwareTx); }

void CTxUpgradeDialog::OnUpgradeEncoderFw() { upgradeRow(m_encoderRow, FirmwareEncoder); }

void CTxUpgradeDialog::upgradeRow(int row, int firmwareType) {
    m_firmwareType = firmwareType;
    startUpgrade(row, firmwareType);
}
