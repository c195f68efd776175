// Replacing a file so that a crash, a full disk or a kill at any moment
// leaves either the old or the new content on disk, never a mix.
#pragma once

#include <string>
#include <string_view>

namespace kweave::fleet {

// Writes bytes to a temporary file beside path, flushes it to disk, renames
// it over path and flushes the folder. Creates missing folders. A path that
// exists but may not be written (read-only file) is not replaced. Temporary
// files left behind by a killed save are removed. With backupPath, an
// existing file's content is first kept as by keepBackupOf and backupPath
// names the copy (empty when there was no file). False with the reason
// ("XMLTEST not saved: cannot write <path>: <why>"); path is then untouched.
bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                           std::string* backupPath = nullptr);

// Keeps the current content of path beside it as path.bak, or path.bak.1,
// path.bak.2, ... when older backups exist (they are never overwritten).
// True with the name used, or false with the reason.
bool keepBackupOf(const std::string& path, std::string& backupPath, std::string& error);

// The name keepBackupOf would give a backup of path made now.
std::string nextBackupPath(const std::string& path);

}  // namespace kweave::fleet
