#include "firmware_file.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <new>
#include <utility>

#include "file_filter.h"

namespace kweave::upgrade {

namespace {

FirmwareFileChooser& fileChooser() {
    static FirmwareFileChooser chooser;
    return chooser;
}

// Opens the file for reading; on failure returns the message for the operator.
QString openForReading(QFile& file) {
    // A pipe or a device would block the reader or never end; only plain
    // files hold an image.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return QStringLiteral("This is not a firmware file but a folder, pipe or device:\n%1").arg(file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The firmware file cannot be opened:\n%1\n(%2)").arg(file.fileName(), file.errorString());
    return QString();
}

}  // namespace

QString chooseFirmwareFile(QWidget* parent, std::string_view filter, const QString& folder) {
    if (const FirmwareFileChooser& chooser = fileChooser())
        return chooser(parent, filter, folder);
    return ui::getOpenFileName(parent, filter, folder);
}

void setFirmwareFileChooser(FirmwareFileChooser chooser) { fileChooser() = std::move(chooser); }

QString firmwareFileProblem(const QString& path) {
    QFile file(path);
    return openForReading(file);
}

bool readFirmwareImage(const QString& path, std::vector<uint8_t>& image, QString& error) {
    image.clear();
    QFile file(path);
    if (error = openForReading(file); !error.isEmpty())
        return false;
    // The upload and the progress bar count bytes in 32-bit integers.
    const qint64 size = file.size();
    if (size > INT_MAX) {
        error = QStringLiteral("The firmware file is too large (over 2 GiB):\n%1").arg(path);
        return false;
    }
    try {
        image.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("There is not enough memory to read the firmware file:\n%1").arg(path);
        return false;
    }
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(reinterpret_cast<char*>(image.data()) + done, size - done);
        if (n <= 0) {
            image.clear();
            error = QStringLiteral("The firmware file cannot be read:\n%1\n(%2)")
                        .arg(path, n < 0 ? file.errorString() : QStringLiteral("it ended early"));
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace kweave::upgrade
