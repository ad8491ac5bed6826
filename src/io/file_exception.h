#pragma once
#include <exception>
#include <string>

// The archive's file exception: thrown (by value) when a transfer fails or a tag does not match,
// after the archive has marked itself failed. Loaders catch it by reference around the top
// record's Serialize and report failure. Cause 0 ("none") and operating-system error -1, as the
// archive never knows more; the reason is our own, for error lines of the tools.
class YFFileException : public std::exception {
public:
    static constexpr int kCauseNone = 0;

    explicit YFFileException(std::string reason = "file read or write failed")
        : m_reason(std::move(reason)) {}

    int Cause() const { return kCauseNone; }
    long OsError() const { return -1; }
    const std::string& FileName() const { return m_fileName; }
    const char* what() const noexcept override { return m_reason.c_str(); }

private:
    std::string m_reason;
    std::string m_fileName; // always empty: archives do not know their file
};
