#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "io/pack_or_loose.h"
#include "io/pic_rgba_reader.h"

// The PIC reader of the texture loaders: collects the picture as RGBA bytes and turns it into
// the uncompressed TGA image in memory that the device's texture loading takes.
class YFPicTextureReader : public YFPicRgbaReader {
public:
    explicit YFPicTextureReader(YFByteSource* source) : YFPicRgbaReader(source) {}

    // Some channel packet carries the alpha channel alone (mask 0x10). A packet of red, green,
    // blue and alpha together does not count: its alpha is dropped.
    bool HasSeparateAlpha() const;
    // Builds the TGA image: 18-byte header (type 2, 32 bits with a separate alpha channel, else
    // 24; descriptor 0), then the pixels in the order the scanlines arrived, each as blue, green,
    // red (and alpha). By the TGA rule the first stored row is the bottom row of the image. The
    // bytes stay the reader's. False without a picture or with a width or height of 0.
    bool MakeTga(const uint8_t** bytes, int32_t* size);

private:
    std::unique_ptr<uint8_t[]> m_tga;
    int32_t m_tgaSize = 0;
};

namespace yf {

// A picture folder as records and scripts give it, without a leading ".\".
std::string PictureFolder(const std::string& folder);
// The picture's member name in the picture pack: "folder\name", or the name alone without a folder.
std::string PictureMemberName(const std::string& folder, const std::string& name);
// Reads a picture through the one pack-then-loose routine, quietly (a missing picture is the
// caller's to report). Null when no copy decodes.
std::unique_ptr<YFPicTextureReader> ReadPicture(PackOrLoose where);

} // namespace yf
