/*
 * Decodes a run-length coded picture from a byte source and hands its pixels to a subclass. Read
 * runs the whole course: the header, the channel packets, a check of the size against the bytes
 * left, then OnBeginImage and the scanlines, with SetPixel called for each value. It ends in
 * exactly one of OnDone and OnFailed. A failure can come after some pixels were set, so a subclass
 * has to be ready to drop a half-filled picture.
 */
#include "io/pic_image_reader.h"

#include <algorithm>
#include <cstring>

#include "io/byte_source.h"
#include "io/file_exception.h"

namespace {

constexpr uint8_t kMagic[4] = {0x53, 0x80, 0xF6, 0x34};

uint16_t BigEndian16(const uint8_t* b) {
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

// The shifts build the same number on any host, and memcpy then takes its bits as a float without
// breaking the aliasing rules: 3F 80 00 00 gives 1.0.
float BigEndianFloat(const uint8_t* b) {
    uint32_t bits = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Bytes per value of a packet's mask; 0 for a mask the reader does not take.
int32_t ValueBytes(uint8_t mask) {
    // Each bit set in these masks stands for one byte of the value: 0xE0 has three, 0xF0 four and
    // 0x10 one.
    switch (mask) {
    case 0xE0:
        return 3;
    case 0xF0:
        return 4;
    case 0x10:
        return 1;
    default:
        return 0;
    }
}

enum Encoding { kUncompressed = 0, kPureRunLength = 1, kMixedRunLength = 2 };

} // namespace

bool YFPicImageReader::Read() {
    bool ok = false;
    try {
        ok = m_source && Decode();
    } catch (const YFFileException&) {
        // A pack member whose check fails throws out of the source: that is a damaged picture.
        ok = false;
    }
    if (!ok) {
        OnFailed();
        return false;
    }
    OnDone();
    return true;
}

bool YFPicImageReader::Decode() {
    if (!ReadHeader() || !ReadPackets())
        return false;
    // Only the first packet's size is tested; ReadPackets has stored at least one packet by now.
    if (m_packets[0].size != 8)
        return false;
    if (!ScanlinesCanFit())
        return false;
    if (!OnBeginImage(m_packets, m_packetCount, m_width, m_height))
        return false;
    // The packets of a row lie one after another: with masks 0xE0 and 0x10, all three-byte values
    // of row 0 come before its one-byte values, and then row 1 follows.
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t j = 0; j < m_packetCount; ++j)
            if (!DecodeScanline(j, y))
                return false;
    return true;
}

// Every scanline of a packet takes at least a byte per pixel value uncoded, or a count and a
// value run-length coded. A damaged header whose size the source cannot hold is refused here,
// before the subclass allocates for it.
bool YFPicImageReader::ScanlinesCanFit() const {
    // A negative count sets no limit, and at width 0 the scanlines read no bytes.
    const int64_t remaining = m_source->Remaining();
    if (remaining < 0 || m_width == 0)
        return true;
    int64_t perScanline = 0;
    for (int32_t j = 0; j < m_packetCount; ++j) {
        // An uncompressed 0xE0 packet and a run-length 0x10 packet at 640 x 480 need at least 640
        // * 3 + 2 = 1922 bytes a row, 922560 in all. An unknown mask counts as one byte here and
        // is refused later, by DecodeScanline.
        const int64_t d = std::max<int32_t>(ValueBytes(m_packets[j].mask), 1);
        perScanline += (m_packets[j].type & 0x0F) == kUncompressed ? m_width * d : 1 + d;
    }
    return perScanline * m_height <= remaining;
}

bool YFPicImageReader::ReadExact(void* buffer, int32_t count) {
    return m_source->Read(buffer, 1, count) == count;
}

// The first byte read ends up highest, so 11 22 33 gives 0x112233. The local array limits bytes to
// 4, and *value is left alone when the read fails.
bool YFPicImageReader::ReadValue(int32_t bytes, uint32_t* value) {
    uint8_t b[4];
    if (!ReadExact(b, bytes))
        return false;
    uint32_t v = 0;
    for (int32_t i = 0; i < bytes; ++i)
        v = (v << 8) | b[i];
    *value = v;
    return true;
}

bool YFPicImageReader::ReadHeader() {
    uint8_t magic[4], version[4], id[4], width[2], height[2], ratio[4], fields[2], padding[2];
    if (!ReadExact(magic, 4) || std::memcmp(magic, kMagic, 4) != 0)
        return false;
    if (!ReadExact(version, 4) || !ReadExact(m_comment, sizeof(m_comment)))
        return false;
    if (!ReadExact(id, 4) || std::memcmp(id, "PICT", 4) != 0)
        return false;
    if (!ReadExact(width, 2) || !ReadExact(height, 2) || !ReadExact(ratio, 4) || !ReadExact(fields, 2) ||
        !ReadExact(padding, 2))
        return false;
    m_version = BigEndianFloat(version);
    // Read as signed, so FF FF becomes -1 and is refused below; the largest side is 32767.
    m_width = static_cast<int16_t>(BigEndian16(width));
    m_height = static_cast<int16_t>(BigEndian16(height));
    m_ratio = BigEndianFloat(ratio);
    m_fields = static_cast<int16_t>(BigEndian16(fields));
    // A negative size is a damaged header, not an empty picture.
    return m_width >= 0 && m_height >= 0;
}

bool YFPicImageReader::ReadPackets() {
    m_packetCount = 0;
    for (;;) {
        uint8_t packet[4];
        if (!ReadExact(packet, 4))
            return false;
        if (m_packetCount == kMaxPackets)
            return false; // more packets than the picture can hold
        // The first byte is not stored: it only says whether another packet follows, and 0 ends
        // the list.
        m_packets[m_packetCount++] = YFPicChannelPacket{packet[1], packet[2], packet[3]};
        if (packet[0] == 0)
            return true;
    }
}

bool YFPicImageReader::DecodeScanline(int32_t j, int32_t y) {
    const YFPicChannelPacket& packet = m_packets[j];
    const int32_t d = ValueBytes(packet.mask);
    if (d == 0)
        return false;
    const int32_t width = m_width;
    uint32_t value = 0;
    switch (packet.type & 0x0F) {
    case kUncompressed:
        for (int32_t x = 0; x < width; ++x)
            if (!ReadValue(d, &value) || !SetPixel(j, packet, value, x, y))
                return false;
        return true;

    case kPureRunLength:
        for (int32_t x = 0; x < width;) {
            uint8_t count;
            if (!ReadExact(&count, 1))
                return false;
            // A run reaching past the row is cut, not refused: at x = 630 of 640 a count of 20
            // sets 10 pixels. A count of 0 sets none, though its value is still read.
            int32_t n = count < width - x ? count : width - x;
            if (m_source->IsEnd() || !ReadValue(d, &value))
                return false;
            for (int32_t end = x + n; x < end; ++x)
                if (!SetPixel(j, packet, value, x, y))
                    return false;
        }
        return true;

    case kMixedRunLength:
        for (int32_t x = 0; x < width;) {
            uint8_t c;
            if (m_source->IsEnd() || !ReadExact(&c, 1))
                return false;
            // From 128 up the byte starts a run of one repeated value; below that it starts a
            // stretch of separate values.
            if (c >= 128) {
                // 129 means 2 pixels and 255 means 128. The byte 128 itself says that a 16-bit
                // length follows, for longer runs.
                int32_t length = c - 127;
                if (c == 128) {
                    uint8_t b[2];
                    if (!ReadExact(b, 2))
                        return false;
                    length = BigEndian16(b);
                }
                // Unlike the pure run-length case, a run that would cross the row's end fails the
                // picture.
                if (x + length > width || !ReadValue(d, &value))
                    return false;
                for (int32_t end = x + length; x < end; ++x)
                    if (!SetPixel(j, packet, value, x, y))
                        return false;
            } else {
                // 0 means one separate value and 127 means 128 of them.
                int32_t length = c + 1;
                if (x + length > width)
                    return false;
                for (int32_t end = x + length; x < end; ++x)
                    if (!ReadValue(d, &value) || !SetPixel(j, packet, value, x, y))
                        return false;
            }
        }
        return true;

    default:
        return false;
    }
}
