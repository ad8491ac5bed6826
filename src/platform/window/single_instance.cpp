#include "platform/window/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace yf::platform {
namespace {

constexpr char kRaise[] = "raise\n";

std::string LockFolderPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, ec))
        return std::string(runtime) + "/" + name + ".lock";
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec)
        tmp = "/tmp";
    return (tmp / (name + "-" + std::to_string(getuid()) + ".lock")).string();
}

// Abstract socket address: no file, gone with the process. The user id keeps users apart.
socklen_t SocketAddress(const std::string& name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    std::string id = "yf-instance-" + name + "-" + std::to_string(getuid());
    size_t n = std::min(id.size(), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, id.data(), n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// True when the holder took the request: it listens only while it has a window to bring forward.
bool AskFirstToRaise(const std::string& name) {
    sockaddr_un addr;
    socklen_t len = SocketAddress(name, addr);
    // A holder that is still starting may open its window within moments: try for a short while.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // A holder whose queue of requests is full would hold connect and send without end.
        timeval timeout{0, 200 * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            // An abstract name can be taken by anyone: only a listener of this user is the holder.
            ucred cred{};
            socklen_t credLen = sizeof(cred);
            const bool holder =
                getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && cred.uid == getuid();
            const ssize_t sent = holder ? send(fd, kRaise, sizeof(kRaise) - 1, MSG_NOSIGNAL) : -1;
            close(fd);
            return sent == static_cast<ssize_t>(sizeof(kRaise) - 1);
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

std::string SingleInstance::SanitizeName(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        out.push_back(ok ? c : '_');
    }
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    if (out.size() > 64)
        out.resize(64);
    return out;
}

std::string SingleInstance::NameFromEnvironment(const std::string& fallback) {
    const char* env = std::getenv("YF_INSTANCE_NAME");
    return SanitizeName(env && env[0] ? std::string(env) : fallback);
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string& rawName, Status* status,
                                                        std::string* reason) {
    std::string name = SanitizeName(rawName);
    auto setStatus = [&](Status s) {
        if (status)
            *status = s;
    };
    std::string path = LockFolderPath(name);
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = "the lock file " + path + " " + why;
        setStatus(Status::Error);
        return nullptr;
    };
    // O_NOFOLLOW and the owner check keep a file planted by someone else in a shared temporary
    // folder from being used as our lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != getuid() || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail("is not a plain file of this user");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err != EWOULDBLOCK)
            return fail(std::string("cannot be locked: ") + std::strerror(err));
        setStatus(AskFirstToRaise(name) ? Status::AlreadyRunning : Status::NoWindow);
        return nullptr;
    }

    std::unique_ptr<SingleInstance> self(new SingleInstance);
    self->m_lockFd = fd;
    self->m_name = name;
    self->m_lockPath = path;
    setStatus(Status::First);
    return self;
}

bool SingleInstance::StartAnswering() {
    if (m_listenFd >= 0)
        return true;
    int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return false;
    sockaddr_un addr;
    socklen_t len = SocketAddress(m_name, addr);
    if (bind(sock, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(sock, 8) != 0) {
        close(sock);
        return false;
    }
    m_listenFd = sock;
    return true;
}

void SingleInstance::StopAnswering() {
    if (m_listenFd >= 0)
        close(m_listenFd);
    m_listenFd = -1;
}

SingleInstance::~SingleInstance() {
    StopAnswering();
    if (m_lockFd >= 0)
        close(m_lockFd); // closing releases the lock
}

bool SingleInstance::PollRaiseRequest() {
    if (m_listenFd < 0)
        return false;
    bool raise = false;
    for (;;) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // Only a start by the same user may bring the window forward.
        ucred cred{};
        socklen_t credLen = sizeof(cred);
        bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && cred.uid == getuid();
        if (sameUser) {
            timeval timeout{0, 100 * 1000};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            char buffer[16] = {};
            ssize_t n = recv(fd, buffer, sizeof(buffer) - 1, 0);
            if (n >= 5 && std::strncmp(buffer, kRaise, 5) == 0)
                raise = true;
        }
        close(fd);
    }
    return raise;
}

} // namespace yf::platform
