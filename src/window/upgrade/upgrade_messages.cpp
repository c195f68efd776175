/*
 * Turns upload statuses and progress into the texts and icons an upgrade shows, and shows the
 * result box and the dialogs' warnings. upgradeOutcome decides whether a status ends the upgrade.
 * When no status did, stalledOutcome and unfinishedOutcome supply the final message.
 */
#include "upgrade_messages.h"

#include "devicelink.h"
#include "firmware_outcome.h"
#include "message_box.h"
#include "notice_dialog.h"

namespace kweave::upgrade {

std::optional<UpgradeOutcome> upgradeOutcome(int32_t uploadStatus) {
    const core::FinalStatus* row = core::finalStatus(uploadStatus);
    if (row == nullptr) return std::nullopt;
    // The icon comes from core::uploadSucceeded, not from the status row: Information on success,
    // Critical otherwise.
    return UpgradeOutcome{QString::fromLatin1(row->message),
                          core::uploadSucceeded(uploadStatus) ? QMessageBox::Information : QMessageBox::Critical};
}

QString uploadingText(int32_t offset) { return QString::asprintf("Uploading - (%d Byte)", offset); }

// A dotCount of 3 gives "Upgrading..."; a dotCount of zero gives the bare word.
QString upgradingText(int dotCount) { return QStringLiteral("Upgrading") + QString(dotCount, u'.'); }

UpgradeOutcome stalledOutcome(int32_t uploadStatus) {
    return {QStringLiteral("The device stopped reporting the upgrade's progress (status %1).\n"
                           "Whether the firmware was written is unknown.")
                .arg(uploadStatus),
            QMessageBox::Critical};
}

UpgradeOutcome unfinishedOutcome(int32_t uploadStatus) {
    // Only a device that was still writing gets its own message; every other status is reported as
    // a stall.
    if (uploadStatus != UploadWriting) return stalledOutcome(uploadStatus);
    return {QStringLiteral("The device was still writing the firmware when the wait for it ended.\n"
                           "Whether the firmware was written is unknown."),
            QMessageBox::Critical};
}

void showOutcome(const UpgradeOutcome& outcome) {
    ui::messageBox(nullptr, QString::fromLatin1(kResultTitle), outcome.text, outcome.icon);
}

void showUpgradeWarning(QWidget* parent, const QString& message) {
    dialogs::showNotice(parent, QStringLiteral("warning"), message);
}

}  // namespace kweave::upgrade
