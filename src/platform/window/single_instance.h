#pragma once
#include <memory>
#include <string>

namespace yf::platform {

// One running program per user and name. The first start holds an exclusive lock on a lock file
// (in $XDG_RUNTIME_DIR, else a per-user file in the temporary folder) and, while it shows a window,
// listens on an abstract local socket; a second start finds the lock taken, asks the first over
// the socket to come forward, and is told to end. The kernel frees both when the holder ends,
// however it ends.
class SingleInstance {
public:
    enum class Status {
        First,          // this process holds the instance
        AlreadyRunning, // another process holds it; it was asked to come forward
        NoWindow,       // another process holds it but takes no requests: it shows no window (yet)
        Error,          // the lock file could not be opened
    };

    // The instance name: $YF_INSTANCE_NAME when set (so that tests can run side by side), else
    // `fallback`. Characters other than letters, digits, '.', '_' and '-' become '_', so the name
    // can never reach outside the lock folder.
    static std::string NameFromEnvironment(const std::string& fallback);
    static std::string SanitizeName(const std::string& name);

    // Tries to become the instance `name`. On First the returned object holds the lock until it
    // is destroyed; otherwise it is null. On Error, *reason (when given) names the lock file and
    // why it could not be used.
    static std::unique_ptr<SingleInstance> Acquire(const std::string& name, Status* status,
                                                   std::string* reason = nullptr);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // From StartAnswering to StopAnswering (or the end) a later start finds this one and its
    // request to come forward is taken; outside it a later start is told that no window answered.
    // The holder answers while it has a window to bring forward. False when the socket cannot be
    // made (the program still runs alone; it just cannot be raised).
    bool StartAnswering();
    void StopAnswering();

    // True once for each request from a later start to come forward since the last call. Never
    // blocks for long; the main loop polls it (the message pump does when watching this object).
    bool PollRaiseRequest();

    const std::string& LockPath() const { return m_lockPath; }

private:
    SingleInstance() = default;

    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_name;
    std::string m_lockPath;
};

} // namespace yf::platform
