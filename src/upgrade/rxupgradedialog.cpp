/*
 * Constructs the Rx upgrade dialog from its resource and keeps a copy of the four-byte target
 * address.
 */
#include "rxupgradedialog.h"

#include <algorithm>

#include "resource_ids.h"

CRxUpgradeDialog::CRxUpgradeDialog(QWidget* parent) : Dialog(kweave::res::IDD_RX_UPGRADE, parent) {}

void CRxUpgradeDialog::setTargetAddress(const uint8_t address[4]) {
    std::copy(address, address + 4, m_targetAddress.begin());
}
