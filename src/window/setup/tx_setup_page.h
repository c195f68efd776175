// The Tx setup page: every setting of one transmitter, its live state, and
// reboot, factory reset and firmware upgrade.
#pragma once

#include <QWidget>

#include "setup_page_base.h"

class TxSetupPage : public kweave::setup::SetupPageBase {
    Q_OBJECT

public:
    explicit TxSetupPage(QWidget* parent = nullptr);

protected:
    void onInitDialog() override;
    void initEntryDisplay() override;
    void clearDeviceFields() override;
    void afterRebootCountdown() override;
    void openUpgradeDialog(const uint8_t address[4]) override;
};
