#pragma once
#include <cstdint>

class YFByteSource;

// One channel packet of a PIC picture: bits per channel value, encoding (low 4 bits: 0
// uncompressed, 1 pure run-length, 2 mixed run-length) and channel mask (0x80 red, 0x40 green,
// 0x20 blue, 0x10 alpha).
struct YFPicChannelPacket {
    uint8_t size = 0;
    uint8_t type = 0;
    uint8_t mask = 0;
};

// Decodes a PIC picture from a byte source and hands every value of every packet, pixel by
// pixel, to the subclass; keeps no pixels itself. A value holds the packet's channel bytes in the
// order red, green, blue, alpha: 0x00RRGGBB for mask 0xE0, 0xRRGGBBAA for 0xF0, the byte for 0x10.
class YFPicImageReader {
public:
    static constexpr int32_t kMaxPackets = 10;

    explicit YFPicImageReader(YFByteSource* source) : m_source(source) {}
    virtual ~YFPicImageReader() = default;
    YFPicImageReader(const YFPicImageReader&) = delete;
    YFPicImageReader& operator=(const YFPicImageReader&) = delete;

    // Once per pixel per packet, x from 0 to width - 1 within scanline y; false fails the read.
    virtual bool SetPixel(int32_t packetIndex, const YFPicChannelPacket& packet, uint32_t value, int32_t x,
                          int32_t y) = 0;
    // Once, after the last scanline of a successful read.
    virtual void OnDone() = 0;
    // Once, after the header and packets and before the first scanline; false fails the read.
    virtual bool OnBeginImage(const YFPicChannelPacket* packets, int32_t packetCount, int32_t width,
                              int32_t height) = 0;
    // Once when a read fails, whatever the cause.
    virtual void OnFailed() {}

    // Decodes the whole picture; true when every pixel has been passed on. A short or damaged
    // picture, and a byte source that throws its file exception (a pack member whose check
    // fails), give OnFailed and false.
    bool Read();

    float Version() const { return m_version; }
    const char* Comment() const { return m_comment; } // 80 bytes, not terminated
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    float AspectRatio() const { return m_ratio; }
    int32_t Fields() const { return m_fields; }
    int32_t PacketCount() const { return m_packetCount; }
    const YFPicChannelPacket* Packets() const { return m_packets; }

private:
    bool Decode();
    bool ReadHeader();
    bool ReadPackets();
    bool ScanlinesCanFit() const;
    bool DecodeScanline(int32_t packetIndex, int32_t y);
    bool ReadExact(void* buffer, int32_t count);
    bool ReadValue(int32_t bytes, uint32_t* value);

    YFByteSource* m_source; // not owned
    float m_version = 0.0f;
    char m_comment[80] = {};
    int16_t m_width = 0;
    int16_t m_height = 0;
    float m_ratio = 0.0f;
    int16_t m_fields = 0;
    int32_t m_packetCount = 0;
    YFPicChannelPacket m_packets[kMaxPackets];
};
