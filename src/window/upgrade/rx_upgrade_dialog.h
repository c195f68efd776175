// The Rx firmware upgrade dialog, opened from the Rx setup page with the
// address of the device to upgrade.
#pragma once

#include <QString>
#include <QWidget>

#include "upgrade_dialog_base.h"

class RxUpgradeDialog : public kweave::upgrade::UpgradeDialogBase {
    Q_OBJECT

public:
    explicit RxUpgradeDialog(QWidget* parent = nullptr);

    const QString& firmwarePath() const { return rowPath(m_row); }

private:
    void onUpgradeRxFirmware();

    int m_row;
};
