// The Tx firmware upgrade dialog, opened from the Tx setup page with the
// address of the device to upgrade. A transmitter takes two images: its own
// firmware (.pkg) and its encoder's (.bin), each on its own row.
#pragma once

#include <QString>
#include <QWidget>

#include "upgrade_dialog_base.h"

namespace kweave::upgrade {

class TxUpgradeDialog : public UpgradeDialogBase {
    Q_OBJECT

public:
    // host: see UpgradeDialogBase.
    explicit TxUpgradeDialog(QWidget* parent = nullptr, ui::TaskHost* host = nullptr);

    const QString& txFirmwarePath() const { return rowPath(m_txRow); }
    const QString& encoderFirmwarePath() const { return rowPath(m_encoderRow); }
    // The firmware type of the last upgrade started (1 Tx, 2 encoder).
    int firmwareType() const { return m_firmwareType; }

private:
    void onUpgradeTxFirmware();
    void onUpgradeEncoderFirmware();
    void upgradeRow(int row, int firmwareType);

    int m_txRow;
    int m_encoderRow;
    int m_firmwareType = 0;
};

}  // namespace kweave::upgrade
