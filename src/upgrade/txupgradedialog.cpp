#include "txupgradedialog.h"

#include <algorithm>

#include "resource_ids.h"

CTxUpgradeDialog::CTxUpgradeDialog(QWidget* parent) : Dialog(kweave::res::IDD_TX_UPGRADE, parent) {}

void CTxUpgradeDialog::setTargetAddress(const uint8_t address[4]) {
    std::copy(address, address + 4, m_targetAddress.begin());
}
