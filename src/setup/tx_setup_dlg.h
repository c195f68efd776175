// The Tx setup page: every setting of one transmitter, its live state, and
// reboot, factory reset and firmware upgrade.
#pragma once

#include <QWidget>

#include "setup_page_base.h"
#include "tx_settings.h"

class IPTV_Tx_SetupDlg : public kweave::setup::SetupPageBase {
    Q_OBJECT

public:
    explicit IPTV_Tx_SetupDlg(QWidget* parent = nullptr);

    const kweave::setup::TxSettings& settings() const { return m_settings; }

protected:
    void onInitDialog() override;
    void initEntryDisplay() override;
    void clearDeviceFields() override;
    void showDeviceSettings() override;
    kweave::setup::SettingsReader settingsReader(bool fresh) override;
    std::vector<kweave::setup::UpdateStep> updateSteps() override;
    void afterRebootCountdown() override;
    void openUpgradeDialog(const uint8_t address[4]) override;

private:
    void applySettings(const kweave::setup::TxSettings& settings);

    kweave::setup::TxSettings m_settings;
};
