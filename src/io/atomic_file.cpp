#include "io/atomic_file.h"

#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace yf {

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

FolderWriteLock::FolderWriteLock(const std::string& folder, std::chrono::milliseconds wait) {
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        const bool busy = errno == EWOULDBLOCK || errno == EINTR;
        if (!busy || std::chrono::steady_clock::now() >= end) {
            // Busy past the wait: not taken. A folder without locks is written as it is.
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

bool AtomicFileWriter::Open(const std::string& targetPath) {
    Abandon();
    m_target = targetPath;
    // Another writer's temporary file is never taken for one left by a crash.
    m_folderLock = std::make_unique<FolderWriteLock>(FolderOfPath(targetPath));
    if (!m_folderLock->Taken()) {
        m_folderLock.reset();
        m_error = "another program held the folder's write lock for " +
                  std::to_string(FolderWriteLock::kWait.count() / 1000) + " seconds";
        return false;
    }
    // One fixed name beside the target: a file left by a crash is replaced, never written
    // through (O_EXCL also refuses a link planted under that name).
    const std::string temporary = targetPath + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = std::strerror(errno);
        m_folderLock.reset();
        return false;
    }
    m_temporary = temporary;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        m_error = std::strerror(errno);
        ::close(fd);
        Abandon();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!m_file)
        return false;
    errno = 0;
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    ok = ok && ::fsync(::fileno(m_file)) == 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    ok = ok && closed && std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        m_error = errno != 0 ? std::strerror(errno) : "write failed";
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        m_folderLock.reset();
        return false;
    }
    m_temporary.clear();
    SyncFolder(FolderOfPath(m_target));
    m_folderLock.reset();
    return true;
}

void AtomicFileWriter::Abandon() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_folderLock.reset();
}

AtomicWrite WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& fill) {
    AtomicFileWriter writer;
    if (!writer.Open(path))
        return AtomicWrite::kCannotCreate;
    if (!fill(writer.Get()) || !writer.Commit())
        return AtomicWrite::kCannotWrite;
    return AtomicWrite::kWritten;
}

AtomicWrite StoreFileAtomically(const std::string& path, const std::function<bool(YFBinaryArchive&)>& store) {
    return WriteFileAtomically(path, [&](FILE* file) {
        try {
            YFFileOutputStream stream(file);
            YFBinaryArchive archive(stream);
            return store(archive);
        } catch (const YFFileException&) {
            return false;
        }
    });
}

} // namespace yf
