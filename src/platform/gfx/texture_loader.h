#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/gfx/tga_image.h"

// Textures and surfaces from images in memory, and empty textures in a format the device holds.
namespace yf::gfx {

// The image a texture or surface was loaded from.
struct ImageInfo {
    uint32_t width = 0, height = 0;
    Format format = Format::Unknown; // A8R8G8B8 for 32-bit images, X8R8G8B8 for 24-bit ones
};

// Image data that is not a supported TGA.
constexpr Result kInvalidData = static_cast<Result>(0x88760B59u);

// An empty texture. A format the device cannot hold is replaced: by A8R8G8B8 when it has alpha,
// else by X8R8G8B8 (so callers must read the format back from the texture).
Result CreateTexture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, Pool pool, std::unique_ptr<Texture>& out);

// A texture of TGA bytes. A width or height of 0 takes the image's; another size stretches the
// image to it. Format Unknown takes the image's own; any other format is used as given, and fails
// (kNotAvailable) when the device cannot hold it. kInvalidData for bytes that are not a TGA.
Result CreateTextureFromTga(Device& device, const void* data, size_t size, uint32_t width, uint32_t height,
                            Format format, Pool pool, std::unique_ptr<Texture>& out,
                            ImageInfo* info = nullptr);

// Decodes TGA bytes into `dest` (or its rectangle `destRect`), stretched to fit with bilinear
// filtering and converted to the surface's format.
Result LoadSurfaceFromTga(Surface& dest, const Rect* destRect, const void* data, size_t size,
                          ImageInfo* info = nullptr);

// Writes an image into a locked area of `format`, stretched (bilinear) to width x height.
void WriteScaledImage(const ArgbImage& image, uint8_t* bits, int32_t pitch, uint32_t width, uint32_t height,
                      Format format);

} // namespace yf::gfx
