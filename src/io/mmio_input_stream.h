#pragma once
#include <memory>

#include "io/buffered_file.h"
#include "io/plain_input_stream.h"

// Plain input stream over a buffered file (the loose model files). The stream takes the file
// over: Close, called by the archive when it ends, closes the file exactly once; the destructor
// closes it only when Close was never called.
class YFMmioInputStream : public yf::PlainInputStream {
public:
    explicit YFMmioInputStream(std::unique_ptr<yf::BufferedFile> file) : m_file(std::move(file)) {}
    ~YFMmioInputStream() override { Close(); }

    void Close() override;
    bool IsClosed() const { return !m_file || !m_file->IsOpen(); }

protected:
    int64_t ReadRaw(void* buffer, int64_t count) override;
    int64_t Remaining() override;

private:
    std::unique_ptr<yf::BufferedFile> m_file;
};
