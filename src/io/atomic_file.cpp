#include "io/atomic_file.h"

#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace yf {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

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
    // One fixed name beside the target: a file left by a crash is replaced, never written
    // through (O_EXCL also refuses a link planted under that name).
    const std::string temporary = targetPath + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = std::strerror(errno);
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
        return false;
    }
    m_temporary.clear();
    SyncFolder(FolderOf(m_target));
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
