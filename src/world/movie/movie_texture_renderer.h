#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gfx/gfx_types.h"

namespace yf::gfx {
class Device;
class Texture;
} // namespace yf::gfx
namespace yf::codec {
struct MovieFrame;
}

// Copies the decoded pictures of a movie into two 256 x 256 textures: columns 0 to 255 of the
// video into the first, columns 256 to 511 into the second, at most 256 rows. The textures are
// made when both the device and the video size are known, and go with the device or the movie.
class YFMovieTextureRenderer {
public:
    static constexpr int32_t kTextureSize = 256;
    static constexpr int32_t kTextureCount = 4; // slots; the first two are used
    // Results of the texture set-up (a format the copy cannot write).
    static constexpr yf::gfx::Result kTypeNotAccepted = static_cast<yf::gfx::Result>(0x8004022Au);

    YFMovieTextureRenderer() = default;
    ~YFMovieTextureRenderer();
    YFMovieTextureRenderer(const YFMovieTextureRenderer&) = delete;
    YFMovieTextureRenderer& operator=(const YFMovieTextureRenderer&) = delete;

    // The video's size: keeps it with the row pitch of its pictures and makes the textures.
    // The result of CreateTexture.
    yf::gfx::Result SetMediaType(int32_t width, int32_t height);
    // Copies a picture of the set size into the textures; a picture of another size, or one
    // arriving without device, is dropped (kOk either way, a failing lock kFail).
    yf::gfx::Result DoRenderSample(const yf::codec::MovieFrame& frame);
    // Takes the device when there is none yet, and makes the textures.
    void SetDevice(yf::gfx::Device* device);
    void ReleaseTexture();
    // Forgets the device and releases the textures.
    void InvalidateDeviceObjects();
    // kFail without device; shows a box and fails when a texture cannot be made or has a format
    // the copy cannot write.
    yf::gfx::Result CreateTexture();

    yf::gfx::Texture* GetTexture(int32_t i) const;
    yf::gfx::Device* GetDevice() const { return m_pDevice; }
    yf::gfx::Format GetTextureFormat() const { return m_format; }
    int32_t GetVideoWidth() const { return m_nWidth; }
    int32_t GetVideoHeight() const { return m_nHeight; }
    int32_t GetPitch() const { return m_nPitch; }

    // Copies columns [firstColumn, firstColumn + 256) of rows 0 to 255 of a bottom-up BGR picture
    // into a locked texture of the format: A8R8G8B8 takes the three bytes with alpha 255,
    // A1R5G5B5 the top five bits of each channel with the alpha bit set.
    static void CopyPicture(const uint8_t* source, int32_t pitch, int32_t width, int32_t height,
                            int32_t firstColumn, uint8_t* dest, int32_t destPitch, yf::gfx::Format format);

private:
    yf::gfx::Device* m_pDevice = nullptr; // not owned
    std::unique_ptr<yf::gfx::Texture> m_textures[kTextureCount];
    yf::gfx::Format m_format = yf::gfx::Format::A8R8G8B8;
    std::mutex m_lock; // the copy and the release of the textures exclude each other
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nPitch = 0;
};
