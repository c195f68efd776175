// What an upgrade shows: the progress label's texts, the final message for
// each upload status, and the warnings of the dialogs themselves.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace kweave::upgrade {

inline constexpr char kResultTitle[] = "Upgrade Result";

struct UpgradeOutcome {
    QString text;
    QMessageBox::Icon icon;
};

// The final message for an upload status, or nothing while the status does
// not end the upgrade (sending, writing, or a status without a message).
std::optional<UpgradeOutcome> upgradeOutcome(int32_t uploadStatus);

// The label while a chunk is on its way: offset is the chunk's image offset.
QString uploadingText(int32_t offset);
// The label while the device writes the firmware.
QString upgradingText(int dotCount);
// The final message when a status stood unchanged too long.
UpgradeOutcome stalledOutcome(int32_t uploadStatus);
// The final message when the upload returned without a result: it gave up
// on a device that kept writing, or ended on a status without a message.
UpgradeOutcome unfinishedOutcome(int32_t uploadStatus);

// Shows the result box: title "Upgrade Result", one OK button, no owner.
void showOutcome(const UpgradeOutcome& outcome);
// The dialogs' own warnings (file problems, refused close), captioned "warning".
void showUpgradeWarning(QWidget* parent, const QString& message);

}  // namespace kweave::upgrade
