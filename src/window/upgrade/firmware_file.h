// Firmware files: choosing one, and what the operator is told when one
// cannot be sent.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

#include "firmware_image.h"

namespace kweave::upgrade {

// File-open filters. The Rx dialog offers its packages with the Tx one.
inline constexpr char kTxFirmwareFilter[] = "Tx FW Files (*.pkg)|*.pkg|All Files (*.*)|*.*||";
inline constexpr char kEncoderFirmwareFilter[] = "Encoder FW Files (*.bin)|*.bin|All Files (*.*)|*.*||";

// Asks the operator for an existing file with the file-open dialog, opened
// in folder when one is given. Returns the full path, or an empty string
// when the operator cancels.
QString chooseFirmwareFile(QWidget* parent, std::string_view filter, const QString& folder);

// Takes the place of the file-open dialog (tests); an empty chooser
// restores it.
using FirmwareFileChooser = std::function<QString(QWidget* parent, std::string_view filter, const QString& folder)>;
void setFirmwareFileChooser(FirmwareFileChooser chooser);

// Empty when path names a firmware file an upgrade can send; otherwise a
// message for the operator saying why it cannot be used.
QString firmwareFileProblem(const QString& path);

// The file name as the system takes it.
std::string localPath(const QString& path);

// The operator's message for a file that cannot be sent.
QString imageProblemMessage(const core::ImageCheck& check, const QString& path);

}  // namespace kweave::upgrade
