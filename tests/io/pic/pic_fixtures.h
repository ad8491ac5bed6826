#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "byte_builder.h"
#include "io/byte_source.h"
#include "io/file_exception.h"
#include "io/pic_image_reader.h"

namespace yf::test {

// A byte source over memory that can throw the archive's file exception once a given number of
// bytes has been asked for, as a pack member whose check fails does.
class MemoryByteSource : public YFByteSource {
public:
    explicit MemoryByteSource(std::vector<uint8_t> data,
                              size_t throwAfter = std::numeric_limits<size_t>::max())
        : m_data(std::move(data)), m_throwAfter(throwAfter) {}

    int32_t Read(void* buffer, int32_t itemSize, int32_t itemCount) override {
        if (!buffer || itemSize <= 0 || itemCount <= 0)
            return 0;
        size_t size = static_cast<size_t>(itemSize);
        size_t items = std::min(static_cast<size_t>(itemCount), (m_data.size() - m_pos) / size);
        if (m_pos + static_cast<size_t>(itemCount) * size > m_throwAfter)
            throw YFFileException("member check failed");
        if (items > 0)
            std::memcpy(buffer, m_data.data() + m_pos, items * size);
        m_pos += items * size;
        return static_cast<int32_t>(items);
    }
    bool IsEnd() const override { return m_pos >= m_data.size(); }
    int64_t Remaining() const override { return static_cast<int64_t>(m_data.size() - m_pos); }

private:
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
    size_t m_throwAfter;
};

// The 104-byte header of a PIC picture followed by its channel packets
// ({chained, size, type, mask} each); scanline data is appended by the caller.
inline ByteBuilder PicHeader(int16_t width, int16_t height,
                             const std::vector<std::array<uint8_t, 4>>& packets) {
    ByteBuilder b;
    b.U8(0x53).U8(0x80).U8(0xF6).U8(0x34).F32BE(3.71f).Fill(0, 80).Raw(std::string("PICT"));
    b.U16BE(static_cast<uint16_t>(width)).U16BE(static_cast<uint16_t>(height)).F32BE(1.0f).U16BE(3).U16BE(0);
    for (const auto& p : packets)
        b.U8(p[0]).U8(p[1]).U8(p[2]).U8(p[3]);
    return b;
}

// Records every call the reader makes.
class RecordingReader : public YFPicImageReader {
public:
    struct Pixel {
        int32_t packet;
        uint8_t mask;
        uint32_t value;
        int32_t x, y;
        bool operator==(const Pixel&) const = default;
    };
    using YFPicImageReader::YFPicImageReader;

    bool SetPixel(int32_t packetIndex, const YFPicChannelPacket& packet, uint32_t value, int32_t x,
                  int32_t y) override {
        pixels.push_back({packetIndex, packet.mask, value, x, y});
        return static_cast<int32_t>(pixels.size()) != failAtPixel;
    }
    void OnDone() override { ++done; }
    bool OnBeginImage(const YFPicChannelPacket*, int32_t packetCount, int32_t width,
                      int32_t height) override {
        ++begun;
        beginPackets = packetCount;
        beginWidth = width;
        beginHeight = height;
        return acceptImage;
    }
    void OnFailed() override { ++failed; }

    std::vector<Pixel> pixels;
    int begun = 0, done = 0, failed = 0;
    int32_t beginPackets = -1, beginWidth = -1, beginHeight = -1;
    bool acceptImage = true;
    int32_t failAtPixel = -1; // 1-based SetPixel call that returns false
};

} // namespace yf::test
