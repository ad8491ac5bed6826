#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace yf::gfx {
class Device;
}

// One screen-aligned quad of the movie: corners in back-buffer pixels and the texture
// coordinates at its right and top edges (left and bottom are 0).
struct YFMovieQuad {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float uRight = 0.0f, vTop = 0.0f;
};

// Plays a movie into textures drawn as quads over the whole frame. No movie decoder is in yet:
// Play fails and there is never anything to draw.
class YFMoviePlayer {
public:
    YFMoviePlayer() = default;
    ~YFMoviePlayer();
    YFMoviePlayer(const YFMoviePlayer&) = delete;
    YFMoviePlayer& operator=(const YFMoviePlayer&) = delete;

    // The movie file in the rectangle (design coordinates of an 800 x 600 screen): 1 or -1.
    int32_t Play(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height);
    void Stop();
    bool IsPlaying() const { return m_bPlaying; }
    // Once per frame after everything else; nothing unless a movie plays.
    void Draw();
    void SetScreenSize(int32_t width, int32_t height);
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects(yf::gfx::Device* device);

    yf::gfx::Device* GetDevice() const { return m_pDevice; }
    int32_t GetScreenWidth() const { return m_nScreenWidth; }
    int32_t GetScreenHeight() const { return m_nScreenHeight; }

    // The quads of a video of that size in the rectangle on a screen of that size: one for a
    // video up to 256 pixels wide, two (split at column 256, shown up to column 512) otherwise;
    // none for an empty video.
    static std::vector<YFMovieQuad> ComputeQuads(int32_t x, int32_t y, int32_t width, int32_t height,
                                                 int32_t screenWidth, int32_t screenHeight,
                                                 int32_t videoWidth, int32_t videoHeight);
    // The soundtrack volume for the movie volume adjustment, hundredths of a decibel.
    static int32_t MovieVolume(float adjustment);

private:
    yf::gfx::Device* m_pDevice = nullptr;
    bool m_bPlaying = false;
    int32_t m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    int32_t m_nScreenWidth = 800, m_nScreenHeight = 600;
};
