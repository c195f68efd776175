#include "atomic_file.h"

#include <atomic>

#include "diagnostics.h"
#include "file.h"
#include "file_system.h"
#include "process_id.h"

namespace kweave::fleet {

namespace {

namespace platform = kweave::platform;

constexpr int kMaxBackups = 1000;

bool fail(const char* what, const std::string& path, const platform::FileError& why, std::string& error) {
    error = std::string("XMLTEST not saved: ") + what + " " + path + ": " + why.text();
    return false;
}

// A save holds an exclusive lock on its temporary file until its bytes are on
// the disk, just before the rename, so a temporary file that can be locked
// belongs to a save that died (or is a moment from its rename).
void removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
    for (const std::string& name : platform::listFolder(dir)) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string stale = platform::joinPath(dir, name);
        platform::OpenedFile opened = platform::openForReading(stale, platform::LastLink::Refuse);
        if (opened.error.failed()) continue;
        if (platform::lockExclusively(opened.file, platform::LockWait::DontWait)) platform::removeFile(stale);
    }
}

// A new, locked temporary file beside path.
platform::OpenedFile createTemporary(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    platform::OpenedFile created;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp-" + std::to_string(platform::currentProcessId()) + "-" + std::to_string(counter++);
        created = platform::createNewFile(tempPath, platform::NewFileAccess::Usual);
        if (!created.error.failed()) {
            platform::lockExclusively(created.file, platform::LockWait::Wait);
            return created;
        }
        if (created.error.kind != platform::FileErrorKind::Exists) return created;
    }
    return created;
}

// Replacing a file with rename needs only a writable folder; refuse when the
// file itself may not be written, as writing it in place would.
platform::FileError checkWritable(const std::string& path, platform::FileInfo& info) {
    info = platform::fileInfo(path);
    if (info.kind == platform::FileKind::Missing) return {};
    return platform::checkWritable(path);
}

platform::FileError copyToNew(const std::string& from, const std::string& to) {
    platform::OpenedFile in = platform::openForReading(from);
    if (in.error.failed()) return in.error;
    platform::OpenedFile out = platform::createNewFile(to, platform::NewFileAccess::OwnerOnly);
    if (out.error.failed()) return out.error;
    platform::FileError error;
    char buffer[65536];
    for (;;) {
        const platform::FileRead read = platform::readSome(in.file, buffer, sizeof buffer);
        if ((error = read.error).failed() || read.bytes == 0) break;
        if ((error = platform::writeAll(out.file, std::string_view(buffer, read.bytes))).failed()) break;
    }
    if (!error.failed()) error = platform::flushToDisk(out.file);
    out.file.close();
    if (error.failed()) platform::removeFile(to);
    return error;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                           std::string* backupPath) {
    if (backupPath) backupPath->clear();
    const std::string dir = platform::parentFolder(path);
    if (platform::FileError why = platform::makeFolders(dir); why.failed())
        return fail("cannot create folder", dir, why, error);

    platform::FileInfo old;
    if (platform::FileError why = checkWritable(path, old); why.failed()) return fail("cannot write", path, why, error);
    const bool exists = old.kind != platform::FileKind::Missing;

    if (backupPath && exists && !keepBackupOf(path, *backupPath, error)) return false;

    removeStaleTemporaries(dir, platform::fileNameOf(path) + ".tmp-");

    std::string tempPath;
    platform::OpenedFile temp = createTemporary(path, tempPath);
    if (temp.error.failed()) return fail("cannot create", tempPath, temp.error, error);

    platform::FileError why = platform::writeAll(temp.file, bytes);
    if (!why.failed() && exists) why = platform::setPermissions(temp.file, old.permissions);
    if (!why.failed()) why = platform::flushToDisk(temp.file);
    // Closed (and so unlocked) only now that its bytes are on the disk, and
    // before the replace: Windows will not replace a file with one still
    // open to write.
    temp.file.close();
    if (!why.failed()) why = platform::replaceFile(tempPath, path);
    if (why.failed()) platform::removeFile(tempPath);
    if (why.failed()) return fail("cannot write", path, why, error);

    if (platform::FileError synced = platform::flushFolder(dir); synced.failed())
        diagPrintf("XMLTEST saved, but syncing %s failed: %s\n", dir.c_str(), synced.text().c_str());
    return true;
}

namespace {

// path.bak, then path.bak.1, path.bak.2, ...
std::string backupName(const std::string& path, int n) {
    std::string name = path + ".bak";
    if (n > 0) name += "." + std::to_string(n);
    return name;
}

}  // namespace

bool keepBackupOf(const std::string& path, std::string& backupPath, std::string& error) {
    platform::FileError why;
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::string candidate = backupName(path, n);
        // A hard link keeps the old bytes without reading them; a copy is the
        // fallback for file systems without links.
        why = platform::hardLink(path, candidate);
        if (why.failed() && why.kind != platform::FileErrorKind::Exists) why = copyToNew(path, candidate);
        if (why.kind == platform::FileErrorKind::Exists) continue;
        if (why.failed()) return fail("cannot keep a backup of", path, why, error);
        backupPath = candidate;
        return true;
    }
    // Every name was taken: why says the last one exists.
    return fail("cannot keep a backup of", path, why, error);
}

std::string nextBackupPath(const std::string& path) {
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::string candidate = backupName(path, n);
        if (!platform::pathExists(candidate)) return candidate;
    }
    return backupName(path, kMaxBackups);
}

}  // namespace kweave::fleet
