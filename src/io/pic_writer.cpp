/*
 * Turns RGB or RGBA pixels into the bytes of a PIC file and stores them on disk. EncodePic checks
 * the picture, writes the header and packet list, then encodes row after row. ScanlineValues
 * presents either the colour or the alpha of a row as a sequence of equal-sized values, so
 * EncodeScanline serves both. WritePicFile encodes in memory first, so a picture that is refused
 * never touches the disk.
 */
#include "io/pic_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace yf {
namespace {

constexpr uint8_t kMagic[4] = {0x53, 0x80, 0xF6, 0x34};
// The largest signed 16-bit value; YFPicImageReader keeps width and height in int16_t.
constexpr int32_t kMaxSide = 32767;
constexpr int32_t kMaxLiteral = 128;
constexpr int32_t kMaxShortRun = 128;
constexpr int32_t kMaxLongRun = 65535;

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Copies the bit pattern and writes it high byte first: 1.0f becomes 3F 80 00 00.
void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU16(out, bits >> 16);
    PutU16(out, bits & 0xFFFF);
}

// One packet's values of a scanline: `bytes` channel bytes per value, taken from the pixels at
// channel offset `first`.
class ScanlineValues {
public:
    ScanlineValues(const uint8_t* row, int32_t channels, int32_t first, int32_t bytes)
        : m_row(row), m_channels(channels), m_first(first), m_bytes(bytes) {}
    const uint8_t* At(int32_t x) const { return m_row + x * m_channels + m_first; }
    bool Equal(int32_t a, int32_t b) const { return std::memcmp(At(a), At(b), m_bytes) == 0; }
    void Put(std::vector<uint8_t>& out, int32_t x) const { out.insert(out.end(), At(x), At(x) + m_bytes); }

private:
    const uint8_t* m_row;
    int32_t m_channels, m_first, m_bytes;
};

// Counts the value at x itself, so the result is at least 1; x must lie inside the row.
int32_t RunLength(const ScanlineValues& v, int32_t x, int32_t width) {
    int32_t n = 1;
    while (x + n < width && n < kMaxLongRun && v.Equal(x, x + n))
        ++n;
    return n;
}

// Mixed run-length: runs of two or more equal values, literal sequences for the rest.
void EncodeScanline(const ScanlineValues& v, int32_t width, std::vector<uint8_t>& out) {
    int32_t x = 0;
    while (x < width) {
        int32_t run = RunLength(v, x, width);
        if (run >= 2) {
            if (run <= kMaxShortRun) {
                // Lengths 2 to 128 become 129 to 255, which leaves 128 free as the mark of the
                // long form.
                out.push_back(static_cast<uint8_t>(127 + run));
            } else {
                // The long form has a two-byte count: a run of 300 is 80 01 2C, then the value
                // once.
                out.push_back(0x80);
                PutU16(out, static_cast<uint32_t>(run));
            }
            v.Put(out, x);
            x += run;
            continue;
        }
        // A literal ends where a run of three begins: shorter runs cost no less inside it.
        int32_t end = x + 1;
        // For A B B C C C the literal takes A B B and stops at the first C, where three equal
        // values start; the next pass writes those as a run.
        while (end < width && end - x < kMaxLiteral &&
               !(end + 2 < width && v.Equal(end, end + 1) && v.Equal(end, end + 2)))
            ++end;
        // Stores the length less one, so 1 to 128 become 0 to 127 and stay below the run codes.
        out.push_back(static_cast<uint8_t>(end - x - 1));
        for (int32_t i = x; i < end; ++i)
            v.Put(out, i);
        x = end;
    }
}

} // namespace

bool EncodePic(const PicPixels& picture, std::vector<uint8_t>& out) {
    out.clear();
    const int32_t w = picture.width, h = picture.height, channels = picture.channels;
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || (channels != 3 && channels != 4))
        return false;
    // Null pixels are accepted when a side is zero, as no value is read then.
    if (!picture.data && w > 0 && h > 0)
        return false;

    out.insert(out.end(), kMagic, kMagic + 4);
    PutFloat(out, 3.71f); // version
    char comment[80] = "datakit";
    out.insert(out.end(), comment, comment + sizeof(comment));
    out.insert(out.end(), {'P', 'I', 'C', 'T'});
    PutU16(out, static_cast<uint32_t>(w));
    PutU16(out, static_cast<uint32_t>(h));
    PutFloat(out, 1.0f); // pixel aspect ratio
    PutU16(out, 3);      // fields: a full frame
    PutU16(out, 0);      // padding

    const bool alpha = channels == 4;
    // chained, bits per value, encoding (2: mixed run-length), channel mask
    out.insert(out.end(), {static_cast<uint8_t>(alpha ? 1 : 0), 8, 2, 0xE0});
    if (alpha)
        out.insert(out.end(), {0, 8, 2, 0x10});

    const size_t stride = static_cast<size_t>(w) * static_cast<size_t>(channels);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = picture.data + stride * static_cast<size_t>(y);
        // Runs end with the row, and each row holds colour before alpha, the order of the packet
        // list.
        EncodeScanline(ScanlineValues(row, channels, 0, 3), w, out);
        if (alpha)
            EncodeScanline(ScanlineValues(row, channels, 3, 1), w, out);
    }
    return true;
}

bool WritePicFile(const std::string& path, const PicPixels& picture, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodePic(picture, bytes)) {
        error = "picture cannot be stored as PIC (size " + std::to_string(picture.width) + "x" +
                std::to_string(picture.height) + ", " + std::to_string(picture.channels) + " channels)";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as a failed write
    // because buffered bytes may reach the disk only then.
    written = (std::fclose(file) == 0) && written;
    if (!written) {
        std::remove(path.c_str());
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace yf
