/*
 * Builds the Rx upgrade dialog with a single row, offered with the Tx package filter. Clicking
 * that row's upgrade button starts an Rx upgrade of the file chosen for it.
 */
#include "rx_upgrade_dialog.h"

#include <QPushButton>

#include "devicelink.h"
#include "firmware_file.h"
#include "resource_ids.h"

namespace kweave::upgrade {

using namespace res;

namespace {

constexpr int kRxMaxDots = 17;

}  // namespace

RxUpgradeDialog::RxUpgradeDialog(QWidget* parent, ui::TaskHost* host)
    : UpgradeDialogBase(IDD_RX_UPGRADE, IDC_RX_UPGRADE_PROGRESS, IDC_RX_UPGRADE_TEXT, kRxMaxDots, parent, host),
      m_row(addRow({IDC_RX_UPGRADE_PATH, IDC_RX_UPGRADE_BROWSE, IDC_RX_UPGRADE_START, kTxFirmwareFilter})) {
    connect(upgradeButton(m_row), &QPushButton::clicked, this, [this] { onUpgradeRxFirmware(); });
}

void RxUpgradeDialog::onUpgradeRxFirmware() { startUpgrade(m_row, FirmwareRx); }

}  // namespace kweave::upgrade
