/*
 * Turns a decoded RGBA picture into a TGA image in memory and reads such pictures from a pack or a
 * loose file. ReadPicture makes a fresh reader for each source it is offered and hands over one
 * whose Read succeeded. MakeTga can then be called on it; it needs the decoded pixels and keeps
 * the result in the reader until the next MakeTga.
 */
#include "engine/render/pic_texture_reader.h"

#include <algorithm>
#include <new>

bool YFPicTextureReader::HasSeparateAlpha() const {
    for (int32_t i = 0; i < PacketCount(); ++i)
        if (Packets()[i].mask == 0x10)
            return true;
    return false;
}

bool YFPicTextureReader::MakeTga(const uint8_t** bytes, int32_t* size) {
    if (!bytes || !size || !Pixels())
        return false;
    const int32_t width = ImageWidth();
    const int32_t height = ImageHeight();
    if (width <= 0 || height <= 0)
        return false;
    m_tga.reset();
    m_tgaSize = 0;

    const bool alpha = HasSeparateAlpha();
    const int64_t pixelSize = alpha ? 4 : 3;
    const int64_t pixels = static_cast<int64_t>(width) * height;
    // The header takes 18 bytes: a 4 x 2 picture needs 4 * 2 * 4 + 18 = 50 bytes with alpha and 42
    // without.
    const int64_t total = pixels * pixelSize + 18;
    // The trailing () zeroes the buffer, which the header fields not set below rely on.
    m_tga.reset(new (std::nothrow) uint8_t[static_cast<size_t>(total)]());
    if (!m_tga)
        return false;
    uint8_t* out = m_tga.get();
    out[2] = 2;
    // Sizes are stored low byte first: a width of 300 becomes 44, 1.
    out[12] = static_cast<uint8_t>(width);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height);
    out[15] = static_cast<uint8_t>(height >> 8);
    out[16] = alpha ? 32 : 24;

    const int64_t rgbaPixels = pixels; // the collector holds exactly width x height
    const int64_t n = std::min({pixels, rgbaPixels, (total - 18) / pixelSize});
    const uint8_t* in = Pixels();
    uint8_t* p = out + 18;
    for (int64_t i = 0; i < n; ++i, in += 4) {
        *p++ = in[2];
        *p++ = in[1];
        *p++ = in[0];
        if (alpha)
            *p++ = in[3];
    }
    m_tgaSize = static_cast<int32_t>(total);
    *bytes = m_tga.get();
    *size = m_tgaSize;
    return true;
}

namespace yf {

std::string PictureFolder(const std::string& folder) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return folder.rfind(".\\", 0) == 0 ? folder.substr(2) : folder;
}

std::string PictureMemberName(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::unique_ptr<YFPicTextureReader> ReadPicture(PackOrLoose where) {
    where.log = PackLoadLog{nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr};
    std::unique_ptr<YFPicTextureReader> reader;
    const int32_t read = ReadFromPackOrLoose(where, [&](YFByteSource& source) {
        reader = std::make_unique<YFPicTextureReader>(&source);
        if (reader->Read())
            return 1;
        reader.reset();
        return -1;
    });
    // The conditional expression would otherwise copy the local, which a unique_ptr forbids, hence
    // the explicit move.
    return read < 1 ? nullptr : std::move(reader);
}

} // namespace yf
