// The Rx firmware upgrade dialog, opened from the Rx setup page with the
// address of the device to upgrade.
#pragma once

#include <QString>
#include <QWidget>

#include "upgrade_dialog_base.h"

namespace kweave::upgrade {

class RxUpgradeDialog : public UpgradeDialogBase {
    Q_OBJECT

public:
    // host: see UpgradeDialogBase.
    explicit RxUpgradeDialog(QWidget* parent = nullptr, ui::TaskHost* host = nullptr);

    const QString& firmwarePath() const { return rowPath(m_row); }

private:
    void onUpgradeRxFirmware();

    int m_row;
};

}  // namespace kweave::upgrade
