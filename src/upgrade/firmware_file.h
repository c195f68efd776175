// Firmware files: checking a chosen file and reading one whole into memory.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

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

// Empty when path names a regular file that can be opened for reading;
// otherwise a message for the operator saying why it cannot be used.
QString firmwareFileProblem(const QString& path);

// Reads the whole file. On failure image is left empty and error holds a
// message for the operator.
bool readFirmwareImage(const QString& path, std::vector<uint8_t>& image, QString& error);

}  // namespace kweave::upgrade
