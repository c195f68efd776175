// Telling the operator about a mode file that cannot be read. The store
// keeps its rule (a save starts a new file and keeps the old one beside it);
// the window says so: once per damaged file when a page first finds it, and
// again, with the copy's name, when a save has replaced it.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace kweave::modes {

// Makes the window listen to the mode store: when listing or reading modes
// (on either page) finds the file damaged, a "warning" names the file and
// the copy that saving a mode will keep, once per damaged file. It is shown
// after the event that read the file (a page becoming active), not inside
// it. Calling it again changes nothing.
void tellWhenModeFileUnreadable();

QString unreadableModeFileMessage(const std::string& path, const std::string& backupPath);
QString replacedModeFileMessage(const std::string& path, const std::string& backupPath);

// After a save replaced a damaged file: where its old content is kept.
void showReplacedModeFile(QWidget* parent, const std::string& path, const std::string& backupPath);

}  // namespace kweave::modes
