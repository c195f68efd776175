// The Rx setup page: every setting of one receiver, its live state (with
// the transmitter it shows), and reboot, factory reset and firmware upgrade.
#pragma once

#include <QWidget>

#include "setup_page_base.h"

namespace kweave::setup {

class RxSetupPage : public SetupPageBase {
    Q_OBJECT

public:
    // host: see SetupPageBase.
    explicit RxSetupPage(QWidget* parent = nullptr, ui::TaskHost* host = nullptr);

protected:
    void onInitDialog() override;
    void openUpgradeDialog(const uint8_t address[4]) override;
};

}  // namespace kweave::setup
