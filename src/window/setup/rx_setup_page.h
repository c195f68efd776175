// The Rx setup page: every setting of one receiver, its live state (with
// the transmitter it shows), and reboot, factory reset and firmware upgrade.
#pragma once

#include <QWidget>

#include "setup_page_base.h"

class RxSetupPage : public kweave::setup::SetupPageBase {
    Q_OBJECT

public:
    explicit RxSetupPage(QWidget* parent = nullptr);

protected:
    void onInitDialog() override;
    void initEntryDisplay() override;
    void clearDeviceFields() override;
    void openUpgradeDialog(const uint8_t address[4]) override;
};
