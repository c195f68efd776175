// The Tx setup page: every setting of one transmitter, its live state, and
// reboot, factory reset and firmware upgrade.
#pragma once

#include <QWidget>

#include "setup_page_base.h"

namespace kweave::setup {

class TxSetupPage : public SetupPageBase {
    Q_OBJECT

public:
    // host: see SetupPageBase.
    explicit TxSetupPage(QWidget* parent = nullptr, ui::TaskHost* host = nullptr);

protected:
    void onInitDialog() override;
    void afterRebootCountdown() override;
    void openUpgradeDialog(const uint8_t address[4]) override;
};

}  // namespace kweave::setup
