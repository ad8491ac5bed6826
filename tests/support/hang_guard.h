#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace yf::test {

// Ends the test process with a message when its scope is not left in time. A test of code that
// could hang (a thread that never lets go of a lock another waits for) then fails at once and
// says which, instead of waiting for the runner's time-out.
class HangGuard {
public:
    HangGuard(std::chrono::seconds limit, std::string what) : m_what(std::move(what)) {
        m_watcher = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (m_cv.wait_for(lock, limit, [this] { return m_left; }))
                return;
            std::fprintf(stderr, "hang: %s did not end within %lld s\n", m_what.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::abort();
        });
    }
    ~HangGuard() {
        {
            std::lock_guard lock(m_mutex);
            m_left = true;
        }
        m_cv.notify_all();
        m_watcher.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_left = false;
    std::thread m_watcher;
};

} // namespace yf::test
