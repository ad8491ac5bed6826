/*
 * Places the channel values from the PIC decoder into one RGBA byte buffer. OnBeginImage allocates
 * it and fills it with 0xFF; SetPixel then overwrites just the bytes named by the packet's mask,
 * so colour and alpha arriving in separate packets merge in place.
 */
#include "io/pic_rgba_reader.h"

#include <cstring>
#include <new>

bool YFPicRgbaReader::OnBeginImage(const YFPicChannelPacket*, int32_t, int32_t width, int32_t height) {
    m_pixels.reset();
    m_imageWidth = width;
    m_imageHeight = height;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // new[0] still gives a valid pointer, so an empty picture has a (zero-length) buffer too.
    m_pixels.reset(new (std::nothrow) uint8_t[size]);
    if (!m_pixels)
        return false;
    std::memset(m_pixels.get(), 0xFF, size);
    return true;
}

bool YFPicRgbaReader::SetPixel(int32_t, const YFPicChannelPacket& packet, uint32_t value, int32_t x,
                               int32_t y) {
    // With a width of 10, pixel x 3 of row 2 starts at byte (2 * 10 + 3) * 4 = 92.
    uint8_t* p = m_pixels.get() + (static_cast<size_t>(y) * static_cast<size_t>(m_imageWidth) + x) * 4;
    switch (packet.mask) {
    case 0xE0:
        p[0] = static_cast<uint8_t>(value >> 16);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value);
        return true;
    case 0xF0:
        p[0] = static_cast<uint8_t>(value >> 24);
        p[1] = static_cast<uint8_t>(value >> 16);
        p[2] = static_cast<uint8_t>(value >> 8);
        p[3] = static_cast<uint8_t>(value);
        return true;
    case 0x10:
        p[3] = static_cast<uint8_t>(value);
        return true;
    // Other channel combinations, such as a lone 0x80, fail the read.
    default:
        return false;
    }
}
