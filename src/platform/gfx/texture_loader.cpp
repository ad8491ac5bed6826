/*
 * Both loaders decode the TGA bytes into an ArgbImage, lock the destination, and let
 * WriteScaledImage resample and convert it pixel by pixel before they unlock again. A failed step
 * returns its own code at once, and the image and any unfinished texture are freed by their
 * destructors. CreateTexture stands apart: it allocates an empty texture and may change the
 * format, which the TGA path must not do. No state is kept between calls.
 */
#include "platform/gfx/texture_loader.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/pixel_convert.h"

namespace yf::gfx {

namespace {

uint32_t Channel(uint32_t c, int shift) {
    return (c >> shift) & 0xFF;
}

// Whole values of fx and fy fall on pixel centres. The image must not be empty, since width - 1
// would wrap; DecodeTga refuses a size of 0.
uint32_t Bilinear(const ArgbImage& img, float fx, float fy) {
    const float maxX = static_cast<float>(img.width - 1), maxY = static_cast<float>(img.height - 1);
    // Clamping comes before the unsigned casts, which a negative coordinate must not reach. A
    // position of -0.25 becomes 0 and repeats the edge pixel.
    fx = std::clamp(fx, 0.0f, maxX);
    fy = std::clamp(fy, 0.0f, maxY);
    const auto x0 = static_cast<uint32_t>(fx), y0 = static_cast<uint32_t>(fy);
    // In the last column or row the neighbour is the pixel itself, so no read leaves the image.
    const uint32_t x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const uint32_t c00 = img.pixels[static_cast<size_t>(y0) * img.width + x0];
    const uint32_t c10 = img.pixels[static_cast<size_t>(y0) * img.width + x1];
    const uint32_t c01 = img.pixels[static_cast<size_t>(y1) * img.width + x0];
    const uint32_t c11 = img.pixels[static_cast<size_t>(y1) * img.width + x1];
    uint32_t out = 0;
    // Alpha is blended like the three colours, each byte on its own.
    for (int shift = 0; shift < 32; shift += 8) {
        const float top =
            static_cast<float>(Channel(c00, shift)) * (1 - tx) + static_cast<float>(Channel(c10, shift)) * tx;
        const float bottom =
            static_cast<float>(Channel(c01, shift)) * (1 - tx) + static_cast<float>(Channel(c11, shift)) * tx;
        // Rounds to nearest: halfway between 0 and 255 is 127.5, which gives 128.
        const auto v = static_cast<uint32_t>(std::lround(top * (1 - ty) + bottom * ty));
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

} // namespace

void WriteScaledImage(const ArgbImage& image, uint8_t* bits, int32_t pitch, uint32_t width, uint32_t height,
                      Format format) {
    const uint32_t bytes = FormatBytes(format);
    // At equal size the pixels are taken unfiltered, so no float rounding can alter them.
    const bool same = width == image.width && height == image.height;
    // Sample at pixel centres, so that a stretched image keeps its edges.
    const float sx = static_cast<float>(image.width) / static_cast<float>(width);
    // Stretching 2 pixels to 4 gives a step of 0.5 and samples at -0.25, 0.25, 0.75 and 1.25;
    // Bilinear clamps the outer two to pixels 0 and 1.
    const float sy = static_cast<float>(image.height) / static_cast<float>(height);
    for (uint32_t y = 0; y < height; ++y) {
        // The pitch is in bytes and signed. Without the cast, y * pitch would be computed unsigned
        // and a negative pitch would be lost.
        uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = same ? image.pixels[static_cast<size_t>(y) * image.width + x]
                                    : Bilinear(image, (static_cast<float>(x) + 0.5f) * sx - 0.5f,
                                               (static_cast<float>(y) + 0.5f) * sy - 0.5f);
            WriteArgb(row + static_cast<size_t>(x) * bytes, format, c);
        }
    }
}

Result CreateTexture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, Pool pool, std::unique_ptr<Texture>& out) {
    if (!device.SupportsTextureFormat(format))
        format = FormatHasAlpha(format) ? Format::A8R8G8B8 : Format::X8R8G8B8;
    return device.CreateTexture(width, height, levels, usage, format, pool, out);
}

Result CreateTextureFromTga(Device& device, const void* data, size_t size, uint32_t width, uint32_t height,
                            Format format, Pool pool, std::unique_ptr<Texture>& out, ImageInfo* info) {
    // Cleared first and set only at the end, so every failure leaves the caller with a null
    // texture.
    out.reset();
    ArgbImage image;
    if (!DecodeTga(data, size, image))
        return kInvalidData;
    const Format own = image.bitsPerPixel == 32 ? Format::A8R8G8B8 : Format::X8R8G8B8;
    if (format == Format::Unknown)
        format = own;
    if (width == 0)
        width = image.width;
    if (height == 0)
        height = image.height;
    std::unique_ptr<Texture> texture;
    // Asks the device directly, not the CreateTexture above: a silently replaced format would no
    // longer match the one WriteScaledImage writes below.
    Result r = device.CreateTexture(width, height, 1, 0, format, pool, texture);
    if (Failed(r))
        return r;
    LockedRect locked;
    r = texture->LockRect(0, locked);
    if (Failed(r))
        return r;
    WriteScaledImage(image, static_cast<uint8_t*>(locked.bits), locked.pitch, width, height, format);
    texture->UnlockRect(0);
    // Reports the size and format of the source image, even when the texture was stretched or
    // converted.
    if (info)
        *info = ImageInfo{image.width, image.height, own};
    out = std::move(texture);
    return kOk;
}

Result LoadSurfaceFromTga(Surface& dest, const Rect* destRect, const void* data, size_t size,
                          ImageInfo* info) {
    ArgbImage image;
    if (!DecodeTga(data, size, image))
        return kInvalidData;
    // Tested before the lock, so this return leaves nothing locked. With 0 bytes per pixel all
    // pixels of a row would land on one address.
    if (FormatBytes(dest.GetFormat()) == 0)
        return kInvalidCall;
    LockedRect locked;
    Result r = dest.LockRect(locked, destRect);
    if (Failed(r))
        return r;
    // Right and bottom are exclusive: 10 to 74 is 64 pixels wide. The writes start at locked.bits,
    // which therefore has to address the rectangle's corner.
    const uint32_t w = destRect ? static_cast<uint32_t>(destRect->right - destRect->left) : dest.Width();
    const uint32_t h = destRect ? static_cast<uint32_t>(destRect->bottom - destRect->top) : dest.Height();
    WriteScaledImage(image, static_cast<uint8_t*>(locked.bits), locked.pitch, w, h, dest.GetFormat());
    r = dest.UnlockRect();
    if (info)
        *info = ImageInfo{image.width, image.height,
                          image.bitsPerPixel == 32 ? Format::A8R8G8B8 : Format::X8R8G8B8};
    return r;
}

} // namespace yf::gfx
