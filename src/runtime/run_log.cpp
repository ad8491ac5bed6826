/*
 * Keeps one log file behind a mutex, so that lines from different threads do not mix.
 */
#include "runtime/run_log.h"

#include <cstdio>
#include <mutex>

namespace yf {
namespace {

std::mutex g_mutex;
FILE* g_file = nullptr;

} // namespace

bool OpenRunLog(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    // "w" empties an existing file. If opening fails, the previous log is already closed and later
    // writes do nothing.
    g_file = std::fopen(path.c_str(), "w");
    return g_file != nullptr;
}

void CloseRunLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

bool IsRunLogOpen() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_file != nullptr;
}

void WriteRunLog(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_file)
        return;
    std::fputs(line.c_str(), g_file);
    std::fputc('\n', g_file);
    std::fflush(g_file);
}

std::string EscapeRunLogText(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Backslashes are escaped too, so a backslash followed by "n" in the text stays distinct
        // from a line feed.
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

} // namespace yf
