// The Rx firmware upgrade dialog, opened from the Rx setup page with the
// address of the device to upgrade.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "dialog.h"

class CRxUpgradeDialog : public kweave::ui::Dialog {
    Q_OBJECT

public:
    explicit CRxUpgradeDialog(QWidget* parent = nullptr);

    // The device's IPv4 address, first octet first; set before the run.
    void setTargetAddress(const uint8_t address[4]);
    const std::array<uint8_t, 4>& targetAddress() const { return m_targetAddress; }

private:
    std::array<uint8_t, 4> m_targetAddress{};
};
