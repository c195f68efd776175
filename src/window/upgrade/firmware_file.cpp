/*
 * Routes firmware file choice through a replaceable chooser, or through the file-open dialog when
 * none is set, and turns a core file check into the operator's message. firmwareFileProblem
 * converts the path to the system's encoding with localPath, runs core::checkFirmwareFile on it,
 * and passes the result to imageProblemMessage. imageProblemMessage returns an empty string only
 * for ImageProblem::None.
 */
#include "firmware_file.h"

#include <QFile>

#include <utility>

#include "file_filter.h"

namespace kweave::upgrade {

namespace {

FirmwareFileChooser& fileChooser() {
    static FirmwareFileChooser chooser;
    return chooser;
}

}  // namespace

QString chooseFirmwareFile(QWidget* parent, std::string_view filter, const QString& folder) {
    // An empty std::function tests false, so clearing the chooser brings the dialog back.
    if (const FirmwareFileChooser& chooser = fileChooser()) return chooser(parent, filter, folder);
    return ui::getOpenFileName(parent, filter, folder);
}

void setFirmwareFileChooser(FirmwareFileChooser chooser) { fileChooser() = std::move(chooser); }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString firmwareFileProblem(const QString& path) {
    return imageProblemMessage(core::checkFirmwareFile(localPath(path)), path);
}

QString imageProblemMessage(const core::ImageCheck& check, const QString& path) {
    // Only the CannotOpen and CannotRead messages include the reason; the others show the path
    // alone.
    const QString reason = QString::fromLocal8Bit(check.reason);
    switch (check.problem) {
        case core::ImageProblem::None: return QString();
        case core::ImageProblem::NotAFile:
            return QStringLiteral("This is not a firmware file but a folder, pipe or device:\n%1").arg(path);
        case core::ImageProblem::CannotOpen:
            return QStringLiteral("The firmware file cannot be opened:\n%1\n(%2)").arg(path, reason);
        case core::ImageProblem::TooLarge:
            return QStringLiteral("The firmware file is too large (over 2 GiB):\n%1").arg(path);
        case core::ImageProblem::NoMemory:
            return QStringLiteral("There is not enough memory to read the firmware file:\n%1").arg(path);
        case core::ImageProblem::CannotRead:
            return QStringLiteral("The firmware file cannot be read:\n%1\n(%2)").arg(path, reason);
        case core::ImageProblem::Empty:
            return QStringLiteral("The firmware file is empty; there is nothing to send:\n%1").arg(path);
    }
    // A problem value that no case lists gets an empty message, the same as None.
    return QString();
}

}  // namespace kweave::upgrade
