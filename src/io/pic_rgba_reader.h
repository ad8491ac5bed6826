#pragma once
#include <cstdint>
#include <memory>

#include "io/pic_image_reader.h"

// Collects a PIC picture into 32-bit RGBA pixels (red, green, blue, alpha bytes; rows from the
// top), as the texture loaders and the fixed background use them. Channels the picture does not
// have stay 0xFF.
class YFPicRgbaReader : public YFPicImageReader {
public:
    explicit YFPicRgbaReader(YFByteSource* source) : YFPicImageReader(source) {}

    bool SetPixel(int32_t packetIndex, const YFPicChannelPacket& packet, uint32_t value, int32_t x,
                  int32_t y) override;
    void OnDone() override {}
    bool OnBeginImage(const YFPicChannelPacket* packets, int32_t packetCount, int32_t width,
                      int32_t height) override;

    // Width x height x 4 bytes after OnBeginImage; null before, or when the buffer could not be had.
    const uint8_t* Pixels() const { return m_pixels.get(); }
    std::unique_ptr<uint8_t[]> TakePixels() { return std::move(m_pixels); }
    int32_t ImageWidth() const { return m_imageWidth; }
    int32_t ImageHeight() const { return m_imageHeight; }

private:
    std::unique_ptr<uint8_t[]> m_pixels;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
};
