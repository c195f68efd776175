// What the Tx and Rx upgrade dialogs share: rows of a path edit, a "..."
// button and an upgrade button; the progress bar and label; one upgrade at
// a time; and no closing while an upgrade runs, since its tasks report to
// this dialog. A row's path field shows the file "..." chose, which is the
// file its upgrade sends; it takes no typing. Enter never presses an upgrade
// button.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dialog.h"
#include "upgrade_run.h"

class QLineEdit;
class QPushButton;

namespace kweave::upgrade {

class UpgradeDialogBase : public ui::Dialog {
    Q_OBJECT

public:
    ~UpgradeDialogBase() override;

    // The device's IPv4 address, first octet first; set before the run.
    void setTargetAddress(const uint8_t address[4]);
    const std::array<uint8_t, 4>& targetAddress() const { return m_targetAddress; }

    // From the click on an upgrade button until its final message was shown.
    bool upgradeRunning() const { return m_run->running(); }

    // Escape, the close box and Enter are refused while an upgrade runs.
    void reject() override;
    void accept() override;

protected:
    void onInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

    struct RowControls {
        int pathEdit;
        int browse;
        int upgrade;
        const char* filter;
    };

    // host keeps an upload the dialog leaves behind (see UpgradeRun).
    UpgradeDialogBase(int dialogId, int progressBarId, int labelId, int maxDots, QWidget* parent, ui::TaskHost* host);

    // Binds a row's controls; "..." chooses its file. Returns the row's index.
    int addRow(const RowControls& controls);
    QPushButton* upgradeButton(int row) const;
    // The file chosen for a row (empty until one is chosen).
    const QString& rowPath(int row) const;
    // Starts the upgrade of a row's file with firmwareType (a FirmwareType)
    // to the target address.
    void startUpgrade(int row, int firmwareType);

private:
    struct Row {
        const char* filter;
        QLineEdit* pathEdit;
        QPushButton* browse;
        QPushButton* upgrade;
        QString path;
    };

    void chooseFile(int row);
    bool isUpgradeButton(const QWidget* widget) const;
    bool refuseWhileRunning();
    void refreshButtons();

    std::array<uint8_t, 4> m_targetAddress{};
    std::vector<Row> m_rows;
    QString m_lastFolder;  // where the file dialog opens next
    std::unique_ptr<UpgradeRun> m_run;
};

}  // namespace kweave::upgrade
