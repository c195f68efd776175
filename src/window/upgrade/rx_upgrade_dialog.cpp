#include "rx_upgrade_dialog.h"

#include <QPushButton>

#include "devicelink.h"
#include "firmware_file.h"
#include "resource_ids.h"

using namespace kweave::res;

namespace {

constexpr int kRxMaxDots = 17;

}  // namespace

RxUpgradeDialog::RxUpgradeDialog(QWidget* parent)
    : UpgradeDialogBase(IDD_RX_UPGRADE, IDC_RX_UPGRADE_PROGRESS, IDC_RX_UPGRADE_TEXT, kRxMaxDots, parent),
      m_row(addRow({IDC_RX_UPGRADE_PATH, IDC_RX_UPGRADE_BROWSE, IDC_RX_UPGRADE_START,
                    kweave::upgrade::kTxFirmwareFilter})) {
    connect(upgradeButton(m_row), &QPushButton::clicked, this, [this] { onUpgradeRxFirmware(); });
}

void RxUpgradeDialog::onUpgradeRxFirmware() {
    startUpgrade(m_row, FirmwareRx);
}
