#include "mode_file_notice.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <set>

#include "atomic_file.h"
#include "message_box.h"
#include "mode_file_xml.h"

namespace kweave::modes {

namespace {

const QString kCaption = QStringLiteral("warning");

QString shownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// One damaged file as it stands: a file damaged again later (rewritten) is
// news again, the same file read by the other page is not.
QString fileIdentity(const std::string& path) {
    const QFileInfo info(shownPath(path));
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

void showWarning(QWidget* parent, const QString& text) { ui::messageBox(parent, kCaption, text, QMessageBox::Warning); }

void onUnreadable(const std::string& path) {
    static std::set<QString> told;
    if (!told.insert(fileIdentity(path)).second) return;
    // The store is read while a page becomes active; a modal run there
    // would hold up the switch of pages.
    QTimer::singleShot(0, qApp, [path] {
        showWarning(QApplication::activeWindow(), unreadableModeFileMessage(path, fleet::nextBackupPath(path)));
    });
}

}  // namespace

void tellWhenModeFileUnreadable() { fleet::ModeFileXml::setUnreadableFileListener(onUnreadable); }

QString unreadableModeFileMessage(const std::string& path, const std::string& backupPath) {
    return QStringLiteral(
               "The mode file cannot be read, so no saved modes are shown:\n%1\n"
               "Saving a mode starts a new mode file and keeps the old one as\n%2")
        .arg(shownPath(path), shownPath(backupPath));
}

QString replacedModeFileMessage(const std::string& path, const std::string& backupPath) {
    return QStringLiteral(
               "The mode file could not be read, so the mode was saved in a new one:\n%1\n"
               "The old file is kept as\n%2")
        .arg(shownPath(path), shownPath(backupPath));
}

void showReplacedModeFile(QWidget* parent, const std::string& path, const std::string& backupPath) {
    showWarning(parent, replacedModeFileMessage(path, backupPath));
}

}  // namespace kweave::modes
