#include "upgrade_dialog_base.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "dialog_builder.h"
#include "firmware_file.h"
#include "upgrade_messages.h"

namespace kweave::upgrade {

UpgradeDialogBase::UpgradeDialogBase(int dialogId, int progressBarId, int labelId, int maxDots, QWidget* parent,
                                     ui::TaskHost* host)
    : Dialog(dialogId, parent),
      m_run(std::make_unique<UpgradeRun>(*this, *ui::requireControl<QProgressBar>(this, progressBarId),
                                         *ui::requireControl<QLabel>(this, labelId), maxDots, host)) {
    m_run->setOnStateChanged([this] { refreshButtons(); });
}

UpgradeDialogBase::~UpgradeDialogBase() = default;

void UpgradeDialogBase::setTargetAddress(const uint8_t address[4]) {
    std::copy(address, address + 4, m_targetAddress.begin());
}

int UpgradeDialogBase::addRow(const RowControls& controls) {
    const int index = static_cast<int>(m_rows.size());
    m_rows.push_back({controls.filter, ui::requireControl<QLineEdit>(this, controls.pathEdit),
                      ui::requireControl<QPushButton>(this, controls.browse),
                      ui::requireControl<QPushButton>(this, controls.upgrade), QString()});
    Row& row = m_rows.back();
    // The field shows the file that "..." chose and checked, which is the
    // file the upgrade sends; typed text would be a second, unchecked path
    // that the field shows but nobody sends. The path can still be selected
    // and copied.
    row.pathEdit->setReadOnly(true);
    // Flashing a device is never the answer to Enter: only a click or Space
    // presses an upgrade button.
    row.upgrade->setAutoDefault(false);
    row.upgrade->setDefault(false);
    connect(row.browse, &QPushButton::clicked, this, [this, index] { chooseFile(index); });
    return index;
}

void UpgradeDialogBase::onInitDialog() {
    // The path fields take no typing: the keyboard starts on the first "...".
    if (!m_rows.empty()) m_rows.front().browse->setFocus();
}

bool UpgradeDialogBase::isUpgradeButton(const QWidget* widget) const {
    return std::any_of(m_rows.begin(), m_rows.end(), [widget](const Row& row) { return row.upgrade == widget; });
}

void UpgradeDialogBase::keyPressEvent(QKeyEvent* event) {
    // Enter on a focused upgrade button would otherwise close the dialog,
    // which has no OK of its own: neither is what the operator meant.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && isUpgradeButton(focusWidget())) {
        event->accept();
        return;
    }
    Dialog::keyPressEvent(event);
}

QPushButton* UpgradeDialogBase::upgradeButton(int row) const { return m_rows.at(row).upgrade; }

const QString& UpgradeDialogBase::rowPath(int row) const { return m_rows.at(row).path; }

void UpgradeDialogBase::chooseFile(int index) {
    Row& row = m_rows.at(index);
    const QString path = chooseFirmwareFile(this, row.filter, m_lastFolder);
    if (path.isEmpty()) return;
    // A file that cannot be read is refused here already, so the row keeps
    // the last file that could be.
    if (const QString problem = firmwareFileProblem(path); !problem.isEmpty()) {
        showUpgradeWarning(this, problem);
        return;
    }
    row.path = path;
    m_lastFolder = QFileInfo(path).absolutePath();
    row.pathEdit->setText(path);
    refreshButtons();
}

void UpgradeDialogBase::startUpgrade(int row, int firmwareType) {
    // The path edits only show the chosen file; typed text is not used.
    const QString& path = m_rows.at(row).path;
    if (path.isEmpty() || !m_run->idle()) return;
    m_run->start(path, core::FirmwareTarget{m_targetAddress, firmwareType});
}

void UpgradeDialogBase::refreshButtons() {
    // One upgrade at a time: two would share the bar, the label and the device.
    for (Row& row : m_rows) {
        row.browse->setEnabled(!m_run->running());
        row.upgrade->setEnabled(m_run->idle() && !row.path.isEmpty());
    }
}

bool UpgradeDialogBase::refuseWhileRunning() {
    if (!m_run->running()) return false;
    showUpgradeWarning(this, QStringLiteral("A firmware upgrade is in progress.\n"
                                            "The dialog can be closed once its result has been shown."));
    return true;
}

void UpgradeDialogBase::reject() {
    if (!refuseWhileRunning()) Dialog::reject();
}

void UpgradeDialogBase::accept() {
    if (!refuseWhileRunning()) Dialog::accept();
}

}  // namespace kweave::upgrade
