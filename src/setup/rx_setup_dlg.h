// The Rx setup page: every setting of one receiver, its live state (with
// the transmitter it shows), and reboot, factory reset and firmware upgrade.
#pragma once

#include <QWidget>

#include "rx_settings.h"
#include "setup_page_base.h"

class IPTV_Rx_SetupDlg : public kweave::setup::SetupPageBase {
    Q_OBJECT

public:
    explicit IPTV_Rx_SetupDlg(QWidget* parent = nullptr);

    const kweave::setup::RxSettings& settings() const { return m_settings; }

protected:
    void onInitDialog() override;
    void initEntryDisplay() override;
    void clearDeviceFields() override;
    void showDeviceSettings() override;
    kweave::setup::SettingsReader settingsReader(bool fresh) override;
    std::vector<kweave::setup::UpdateStep> updateSteps() override;
    void openUpgradeDialog(const uint8_t address[4]) override;

private:
    void applySettings(const kweave::setup::RxSettings& settings);

    kweave::setup::RxSettings m_settings;
};
