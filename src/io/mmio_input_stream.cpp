/*
 * Forwards reading, the remaining count and closing to the buffered file; without one, reads
 * deliver 0 bytes.
 */
#include "io/mmio_input_stream.h"

void YFMmioInputStream::Close() {
    if (m_file)
        m_file->Close();
}

int64_t YFMmioInputStream::ReadRaw(void* buffer, int64_t count) {
    return m_file ? m_file->Read(buffer, count) : 0;
}

int64_t YFMmioInputStream::Remaining() {
    return m_file ? m_file->Remaining() : 0;
}
