/*
 * Fills a request from the byte source in steps of at most 0x40000000 bytes, as Read takes 32-bit
 * counts; a short step ends it.
 */
#include "io/source_input_stream.h"

#include <algorithm>
#include <cstdint>

int64_t YFSourceInputStream::ReadRaw(void* buffer, int64_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int32_t step = static_cast<int32_t>(std::min<int64_t>(count - done, 0x40000000));
        const int32_t got = m_source->Read(out + done, 1, step);
        done += got;
        if (got < step)
            break;
    }
    return done;
}
