#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

class YFBinaryArchive;

namespace yf {

// Whole-file writes into one folder take turns, between runs of the game as well (two headless
// runs in one game folder): a writer holds an exclusive lock on the folder from the creation of its
// temporary file to the rename. A folder that cannot be locked at all (no right to read it, a file
// system whose locks need a file open for writing, or none at all) is written unlocked: each
// writer's temporary file has a name of its own, so writers at once still each replace the target
// whole, the last rename winning.
class FolderWriteLock {
public:
    static constexpr std::chrono::milliseconds kWait{5000};

    // Waits up to `wait` for a holder to finish.
    explicit FolderWriteLock(const std::string& folder, std::chrono::milliseconds wait = kWait);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    // False when another writer still held the folder when the wait ran out.
    bool Taken() const { return m_taken; }
    // True while the folder is locked by this object (false where it could not be locked).
    bool Held() const { return m_fd >= 0; }

    // The call that locks a folder, flock(2) unless a test puts another in its place to play a
    // file system that refuses it; returns the previous one.
    using LockCall = int (*)(int fd, int operation);
    static LockCall SetLockCall(LockCall call);

private:
    int m_fd = -1;
    bool m_taken = true;
};

// The folder part of a path ("." for a bare name).
std::string FolderOfPath(const std::string& path);

// True when `name` (a bare file name) is a temporary file of a whole-file write of `targetName`,
// in the present form or the earlier fixed "<target>.tmp".
bool IsTemporaryFileOf(const std::string& name, const std::string& targetName);

// Replaces a file as a whole: the new content goes to a temporary file beside it, which is flushed
// to disk and then renamed over the target. A crash or a failed write leaves the old file as it
// was; a file that is not committed is removed. The writer holds the folder's write lock from
// Open to Commit or Abandon.
//
// Each writer's temporary file has a name of its own, "<target>.<16 hex digits>.tmp", and the
// writer holds an exclusive lock on it until it is renamed or removed. A temporary file of the
// target that no writer holds was left by a crash: the next writer of that target removes it
// (on a file system without locks, where no holder can be told, it stays until removed by hand).
// No reader of the game's files takes such a name for anything.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file for the target path (the target's folder must exist).
    bool Open(const std::string& targetPath);
    // The temporary file, open for binary writing; null before Open. It writes through the
    // writer, which keeps the system's reason when a write fails.
    FILE* Get() const { return m_file; }
    // Flushes and syncs the temporary file and renames it over the target. False when any step
    // failed; the temporary file is then removed and the target untouched.
    bool Commit();
    // Closes and removes the temporary file.
    void Abandon();
    // Why the last Open, a write to Get()'s file or Commit failed (the system's text for the
    // error, as "No space left on device"), for the user; empty while nothing failed.
    const std::string& Error() const { return m_error; }
    // Why the write failed, for the user: `step`, the writing code's own account of the step
    // that failed (as "cannot write a string"; may be empty), and the system's reason where
    // there is one.
    std::string FailureReason(const std::string& step) const;

    // The call that writes to the temporary file, write(2) unless a test puts another in its
    // place to play a full disk; returns the previous one.
    using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
    static WriteCall SetWriteCall(WriteCall call);

private:
    void CloseFile();
    // Writes for the temporary file's stream: all of `data`, or as much as the system took
    // when a write fails, whose reason is kept.
    size_t WriteOut(const char* data, size_t size);

    FILE* m_file = nullptr;
    int m_fd = -1; // the temporary file's descriptor, under m_file once that is made
    bool m_writeFailed = false;
    bool m_discarding = false; // closing a file that is removed
    std::unique_ptr<FolderWriteLock> m_folderLock;
    std::string m_target;
    std::string m_temporary;
    std::string m_error;
};

// How far a whole-file write got.
enum class AtomicWrite {
    kWritten,      // the target now holds the new content
    kCannotCreate, // the temporary file could not be made; nothing written
    kCannotWrite,  // writing or committing failed; the target is as it was
};

// Replaces the file at path with what `fill` writes to the open temporary file; `fill` returns
// false when its content is not whole, and the target is then left untouched. `reason` (when
// given) is set to why a write failed (the system's reason where there is one).
AtomicWrite WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& fill,
                                std::string* reason = nullptr);

// The same through a storing archive over the plain file: `store` returns false when the content
// is not whole, and an archive error (YFFileException) counts as a failed write.
AtomicWrite StoreFileAtomically(const std::string& path, const std::function<bool(YFBinaryArchive&)>& store,
                                std::string* reason = nullptr);

} // namespace yf
