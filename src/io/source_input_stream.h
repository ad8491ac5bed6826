#pragma once
#include "io/byte_source.h"
#include "io/plain_input_stream.h"

// Plain input stream over a byte source (not owned: its creator deletes it). A pack member's
// failed check surfaces here as the YFFileException its source lets through.
class YFSourceInputStream : public yf::PlainInputStream {
public:
    explicit YFSourceInputStream(YFByteSource& source) : m_source(&source) {}
    void Close() override {}

protected:
    int64_t ReadRaw(void* buffer, int64_t count) override;
    int64_t Remaining() override { return m_source->Remaining(); }

private:
    YFByteSource* m_source;
};
