#include "io/atomic_file.h"

#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace yf {

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

namespace {

constexpr size_t kNameDigits = 16;
constexpr char kTemporarySuffix[] = ".tmp";

std::atomic<FolderWriteLock::LockCall> g_lockCall{&::flock};
std::atomic<AtomicFileWriter::WriteCall> g_writeCall{&::write};

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name no other writer picks: 64 random bits (the system's random source; the clock, the
// process and a count where it has none).
std::string TemporaryPathFor(const std::string& target) {
    static std::atomic<uint64_t> count{0};
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        const uint64_t clock =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        bits = clock * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(::getpid()) << 32) ^ count++;
    }
    char digits[kNameDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
    return target + "." + digits + kTemporarySuffix;
}

// The temporary files that writers of this process have made and not yet renamed or removed, by
// name (entered before the file is made). A writer clearing leftovers passes over them: where the
// system keeps file locks as record locks (NFS), a process's own lock never keeps the process
// out, and closing any descriptor of the file would drop it.
class OwnTemporaries {
public:
    // False when the name is already another writer's.
    bool Add(const std::string& name) {
        std::lock_guard lock(m_mutex);
        return m_names.insert(name).second;
    }
    void Remove(const std::string& name) {
        std::lock_guard lock(m_mutex);
        m_names.erase(name);
    }
    bool Has(const std::string& name) {
        std::lock_guard lock(m_mutex);
        return m_names.count(name) != 0;
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_names;
};

OwnTemporaries& Own() {
    static OwnTemporaries own;
    return own;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the new temporary file as this writer's own: false when a writer clearing leftovers
// took it first between its creation and the lock (that writer removes it).
bool HoldOwnTemporary(int fd, const std::string& path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK; // a file system without locks: nothing can be held
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

// Removes the temporary files of the target that no writer holds: those left by a crash (a
// writer's lock ends with its process). One held by a living writer, or on a file system without
// locks, stays.
void RemoveLeftTemporaries(const std::string& target) {
    const std::string folder = FolderOfPath(target);
    const std::string targetName = BaseName(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryFileOf(entry->d_name, targetName))
            left.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : left) {
        if (Own().Has(name))
            continue;
        const std::string path = folder + "/" + name;
        // Open for writing where it may be, as some file systems lock only such files.
        int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue; // a folder or anything else that is no writer's file
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::stat(path.c_str(), &named) == 0 && SameFile(opened, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace

bool IsTemporaryFileOf(const std::string& name, const std::string& targetName) {
    const std::string earlier = targetName + kTemporarySuffix;
    if (name == earlier)
        return true;
    const size_t suffix = sizeof kTemporarySuffix - 1;
    if (name.size() != targetName.size() + 1 + kNameDigits + suffix ||
        name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.' ||
        name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0)
        return false;
    for (size_t i = targetName.size() + 1; i < targetName.size() + 1 + kNameDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

FolderWriteLock::LockCall FolderWriteLock::SetLockCall(LockCall call) {
    return g_lockCall.exchange(call ? call : &::flock);
}

FolderWriteLock::FolderWriteLock(const std::string& folder, std::chrono::milliseconds wait) {
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    const LockCall lock = g_lockCall.load();
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (lock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        const bool busy = errno == EWOULDBLOCK || errno == EINTR;
        if (!busy || std::chrono::steady_clock::now() >= end) {
            // Busy past the wait: not taken. A folder that cannot be locked is written unlocked.
            m_taken = !busy;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FolderWriteLock::~FolderWriteLock() {
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}

namespace {

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
}

AtomicFileWriter::WriteCall AtomicFileWriter::SetWriteCall(WriteCall call) {
    return g_writeCall.exchange(call ? call : &::write);
}

bool AtomicFileWriter::Open(const std::string& targetPath) {
    Abandon();
    m_error.clear();
    m_writeFailed = false;
    m_discarding = false;
    m_target = targetPath;
    m_folderLock = std::make_unique<FolderWriteLock>(FolderOfPath(targetPath));
    if (!m_folderLock->Taken()) {
        m_folderLock.reset();
        m_error = "another program held the folder's write lock for " +
                  std::to_string(FolderWriteLock::kWait.count() / 1000) + " seconds";
        return false;
    }
    RemoveLeftTemporaries(targetPath);
    // A name of its own, made new (O_EXCL: never written through a file or link already there).
    // Another name is tried when one is taken, or when a writer clearing leftovers met the new
    // file before it was held.
    constexpr int kTries = 8;
    int fd = -1;
    int error = EEXIST;
    std::string temporary;
    for (int attempt = 0; attempt < kTries && fd < 0 && error == EEXIST; ++attempt) {
        temporary = TemporaryPathFor(targetPath);
        if (!Own().Add(BaseName(temporary)))
            continue;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
        if (fd >= 0 && !HoldOwnTemporary(fd, temporary)) {
            ::close(fd); // taken by a writer clearing leftovers, which removes it
            fd = -1;
            error = EEXIST;
        }
        if (fd < 0)
            Own().Remove(BaseName(temporary));
    }
    if (fd < 0) {
        m_error = std::strerror(error);
        m_folderLock.reset();
        return false;
    }
    m_temporary = temporary;
    m_fd = fd;
    // The stream's own error flag keeps only that a write failed, and errno may be changed by
    // anything called after it: the reason is kept here as the write fails.
    cookie_io_functions_t calls{};
    calls.write = [](void* writer, const char* data, size_t size) -> ssize_t {
        return static_cast<ssize_t>(static_cast<AtomicFileWriter*>(writer)->WriteOut(data, size));
    };
    calls.seek = [](void* writer, off64_t* offset, int whence) {
        const off64_t at = ::lseek64(static_cast<AtomicFileWriter*>(writer)->m_fd, *offset, whence);
        if (at < 0)
            return -1;
        *offset = at;
        return 0;
    };
    calls.close = [](void* writer) { return ::close(static_cast<AtomicFileWriter*>(writer)->m_fd); };
    m_file = ::fopencookie(this, "wb", calls);
    if (!m_file) {
        m_error = std::strerror(errno);
        Abandon();
        return false;
    }
    return true;
}

size_t AtomicFileWriter::WriteOut(const char* data, size_t size) {
    if (m_discarding)
        return size; // what is left in the buffer of a file being removed
    const WriteCall write = g_writeCall.load();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(m_fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!m_writeFailed)
                m_error = n < 0 ? std::strerror(errno) : "the system took no bytes";
            m_writeFailed = true;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

std::string AtomicFileWriter::FailureReason(const std::string& step) const {
    if (m_error.empty())
        return step.empty() ? "write failed" : step;
    return step.empty() ? m_error : step + ": " + m_error;
}

bool AtomicFileWriter::Commit() {
    if (!m_file)
        return false;
    errno = 0;
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file) && !m_writeFailed;
    ok = ok && ::fsync(m_fd) == 0;
    // Renamed while still open, so that the file stays held (never taken for a crash's leftover)
    // up to the rename. Once synced, closing can lose nothing.
    ok = ok && std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        // A failed write's reason was kept as it failed; a later step's is in errno.
        if (!m_writeFailed)
            m_error = errno != 0 ? std::strerror(errno) : "write failed";
        Abandon();
        return false;
    }
    Own().Remove(BaseName(m_temporary));
    m_temporary.clear();
    CloseFile();
    SyncFolder(FolderOfPath(m_target));
    m_folderLock.reset();
    return true;
}

void AtomicFileWriter::CloseFile() {
    if (m_file)
        std::fclose(m_file);
    else if (m_fd >= 0)
        ::close(m_fd);
    m_file = nullptr;
    m_fd = -1;
}

void AtomicFileWriter::Abandon() {
    // Removed before it is closed: while open it is held, and no one else removes it.
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        Own().Remove(BaseName(m_temporary));
        m_temporary.clear();
    }
    m_discarding = true;
    CloseFile();
    m_folderLock.reset();
}

AtomicWrite WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& fill,
                                std::string* reason) {
    AtomicFileWriter writer;
    AtomicWrite result = AtomicWrite::kWritten;
    if (!writer.Open(path))
        result = AtomicWrite::kCannotCreate;
    else if (!fill(writer.Get()) || !writer.Commit())
        result = AtomicWrite::kCannotWrite;
    if (reason && result != AtomicWrite::kWritten)
        *reason = writer.FailureReason("");
    return result;
}

AtomicWrite StoreFileAtomically(const std::string& path, const std::function<bool(YFBinaryArchive&)>& store,
                                std::string* reason) {
    return WriteFileAtomically(
        path,
        [&](FILE* file) {
            try {
                YFFileOutputStream stream(file);
                YFBinaryArchive archive(stream);
                return store(archive);
            } catch (const YFFileException&) {
                return false;
            }
        },
        reason);
}

} // namespace yf
