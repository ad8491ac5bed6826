#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/movie_decoder.h"
#include "world/movie/movie_clock.h"

namespace yf::gfx {
class Device;
class VertexBuffer;
} // namespace yf::gfx
class YFMovieSoundtrack;
class YFMovieTextureRenderer;

// One screen-aligned quad of the movie: corners in back-buffer pixels and the texture
// coordinates at its right and top edges (left and bottom are 0).
struct YFMovieQuad {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float uRight = 0.0f, vTop = 0.0f;
};

// The movie layer: plays a movie file into textures drawn as quads over the whole frame, with
// its soundtrack on the sound device. A decoder thread of its own decodes the pictures; Draw
// takes the newest one that is due on the movie's clock (YFMovieClock: the sound as heard where
// a soundtrack plays on a sound device, else the program's clock from the first picture seen),
// copies it into the textures on the main thread and draws them, so a picture is never shown
// half-written. The movie begins, its clock and its sound with it, once its first picture is
// decoded, so that no picture due at its start is passed over. The movie has ended once both its
// streams have: every picture taken and the whole soundtrack heard. On the fixed-step clock of
// deterministic runs Draw waits for the decoder (two seconds at most) and the soundtrack's decoded
// length stands for its playing, so a replay ends on the same frame. The worker threads are joined
// by Stop, by the next Play and by the destructor. Main thread only.
class YFMoviePlayer {
public:
    YFMoviePlayer();
    ~YFMoviePlayer();
    YFMoviePlayer(const YFMoviePlayer&) = delete;
    YFMoviePlayer& operator=(const YFMoviePlayer&) = delete;

    // Plays the movie file (a game path) in the rectangle (design coordinates of an 800 x 600
    // screen, each kept as a whole number cut toward zero), stopping a movie that plays: 1, or -1
    // after an error box.
    int32_t Play(const std::string& fileName, float x, float y, float width, float height);
    void Stop();
    bool IsPlaying() const { return m_bPlaying; }
    // Once per frame after everything else, a movie playing or not: the newest picture due when
    // the frame is seen, the quads, the end check.
    void Draw();
    // The frame drawn last has been presented: the time it took from Draw (the frame's pacing
    // sleep and the presenting) is measured. Pictures are taken for the clock that far ahead, so
    // that each is seen at its time, and a movie without sound begins its clock for the first
    // picture to be seen at its time (not on a stepped clock: replays stay exact).
    void OnFramePresented();
    void SetScreenSize(int32_t width, int32_t height);
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects(yf::gfx::Device* device);

    yf::gfx::Device* GetDevice() const { return m_pDevice; }
    int32_t GetScreenWidth() const { return m_nScreenWidth; }
    int32_t GetScreenHeight() const { return m_nScreenHeight; }
    YFMovieTextureRenderer* GetRenderer() const { return m_pRenderer.get(); }
    yf::gfx::VertexBuffer* GetQuad(int32_t i) const;
    // The movie's decoder while one is open (tests).
    yf::codec::MovieDecoder* GetDecoder() const { return m_pDecoder.get(); }
    // Pictures copied into the textures since Play, and the time of the last.
    int64_t GetFramesShown() const { return m_nFramesShown; }
    double GetPictureTime() const { return m_frame.time; }
    // The movie's clock (seconds) as the last Draw read it, and where it came from.
    double GetClock() const { return m_dClock; }
    YFMovieClock::Source GetClockSource() const { return m_clock.GetSource(); }

    // The quads of a video of that size in the rectangle on a screen of that size: one for a
    // video up to 256 pixels wide, two (split at column 256, shown up to column 512) otherwise;
    // none for an empty video.
    static std::vector<YFMovieQuad> ComputeQuads(int32_t x, int32_t y, int32_t width, int32_t height,
                                                 int32_t screenWidth, int32_t screenHeight,
                                                 int32_t videoWidth, int32_t videoHeight);
    // The soundtrack volume for the movie volume adjustment, hundredths of a decibel.
    static int32_t MovieVolume(float adjustment);

private:
    // The decoder, the textures and the soundtrack of the file: 1, or -1 after an error box.
    int32_t OpenMovie(const std::string& fileName);
    // 1, or -1 without renderer, device or video size, or after an error box.
    int32_t BuildQuads();
    void ReleaseQuads();
    // Stops and forgets the decoder, the soundtrack and the renderer.
    void CloseGraph();
    // Every picture taken and the soundtrack heard to its end (on a stepped clock, without a
    // sound device, or once the device has stopped playing: the clock at its decoded length).
    bool HasEnded(double clock, bool stepped);
    // An all-black picture of the movie's size.
    yf::codec::MovieFrame BlackPicture() const;

    yf::gfx::Device* m_pDevice = nullptr; // not owned
    bool m_bPlaying = false;
    std::unique_ptr<YFMovieTextureRenderer> m_pRenderer;
    std::unique_ptr<yf::gfx::VertexBuffer> m_quads[4];
    int32_t m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0; // the rectangle in design units
    int32_t m_nScreenWidth = 800, m_nScreenHeight = 600;
    std::unique_ptr<yf::codec::MovieDecoder> m_pDecoder;
    std::unique_ptr<YFMovieSoundtrack> m_pSoundtrack;
    yf::codec::MovieFrame m_frame; // the picture shown last
    std::string m_strFile;
    YFMovieClock m_clock;
    double m_dClock = 0.0;
    // The median of the last few measures of a frame's timing: one frame slower or quicker than the
    // others (the one that opens a movie, or its first picture's, which makes its textures) does
    // not move it.
    class RecentMedian {
    public:
        void Note(double measure);
        double Get() const { return m_median; }

    private:
        static constexpr size_t kMeasures = 5;
        std::array<double, kMeasures> m_last{};
        size_t m_taken = 0;
        double m_median = 0.0;
    };
    RecentMedian m_showDelay;     // seconds from Draw to the frame being seen
    RecentMedian m_frameInterval; // seconds between frames seen
    double m_dDrawnAt = -1.0;     // the program's clock at the last Draw not yet presented
    double m_dLastSeenAt = -1.0;  // the program's clock when the last frame was seen
    int64_t m_nFramesShown = 0;
    int64_t m_nFramesDrawn = 0; // frames drawn since Play
};
