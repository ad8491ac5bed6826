#include "world/movie/movie_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "audio/sound_controller.h"
#include "audio/sound_device.h"
#include "audio/sound_manager.h"
#include "io/game_path.h"
#include "io/text_format.h"
#include "platform/dialog/message_box.h"
#include "platform/gfx/device.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "runtime/lua_adapter.h"
#include "runtime/run_log.h"
#include "world/movie/movie_soundtrack.h"
#include "world/movie/movie_texture_renderer.h"

namespace gfx = yf::gfx;

namespace {

// Failures of the movie graph, as its steps report them.
constexpr uint32_t kNotFound = 0x80040216u;        // no such file
constexpr uint32_t kUnknownFileType = 0x80040240u; // a file that is no movie
constexpr uint32_t kCannotConnect = 0x80040217u;   // a stream that cannot be decoded
constexpr uint32_t kFail = 0x80004005u;

// On a stepped clock a frame waits at most this long for the decoder.
constexpr std::chrono::milliseconds kSteppedWait(2000);
// A time from Draw to the frame being seen longer than this (a stalled machine) is not looked
// ahead over.
constexpr double kMaxShowDelay = 0.25;
// A picture stays on screen until the next frame is seen: each is taken for the middle of the
// frames around it, up to half a frame early, so that on a slow machine it is seen within half a
// frame of its time rather than up to a whole frame late. No earlier than this: a picture seen
// before its sound is noticed later than one seen after it, but is noticed.
constexpr double kMaxLead = 0.045;
// The longest a movie waits to begin for its first picture (and sound) to be decoded.
constexpr double kMaxFirstPictureWait = 1.0;
// Frames drawn before a movie begins: the first draws its textures opaque, and a renderer's one
// slow draw of such new content (a software one takes tens of milliseconds) falls in the next,
// before the first picture is due.
constexpr int64_t kFramesBeforeBegin = 2;

// A run on the fixed-step clock replays exactly: the movie follows that clock alone, its pictures
// waited for and its end not left to the sound device's own time.
bool SteppedClock() {
    return dynamic_cast<yf::platform::FixedStepClock*>(&yf::platform::GetClock()) != nullptr;
}

struct QuadVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 28, "the quad vertex is 28 bytes");

void ShowMovieError(const char* format, uint32_t value) {
    std::string text;
    FormatText(text, 512, format, value);
    yf::platform::ShowMessageBox(text, "DirectShow Error", yf::platform::MessageBoxButtons::Ok,
                                 yf::platform::MessageBoxIcon::Error);
}

std::string ForLog(const std::string& sjis) {
    return yf::EscapeRunLogText(yf::platform::SjisToUtf8(sjis));
}

yf::sound::Device* SoundDevice() {
    YFSoundDevice* device = YFSoundManager::Instance().GetDevice();
    return device ? device->GetDevice() : nullptr;
}

} // namespace

YFMoviePlayer::YFMoviePlayer() = default;

YFMoviePlayer::~YFMoviePlayer() {
    Stop();
}

gfx::VertexBuffer* YFMoviePlayer::GetQuad(int32_t i) const {
    return i >= 0 && i < 4 ? m_quads[i].get() : nullptr;
}

int32_t YFMoviePlayer::Play(const std::string& fileName, float x, float y, float width, float height) {
    CloseGraph();
    ReleaseQuads();
    m_bPlaying = false;
    // Kept as whole design units, as the script's numbers become integers.
    m_nX = yf::lua::ToInt(x);
    m_nY = yf::lua::ToInt(y);
    m_nWidth = yf::lua::ToInt(width);
    m_nHeight = yf::lua::ToInt(height);
    if (OpenMovie(fileName) != 1 || BuildQuads() != 1) {
        yf::WriteRunLog("movie failed " + ForLog(fileName));
        return -1;
    }
    m_strFile = fileName;
    m_nFramesShown = 0;
    m_nFramesDrawn = 0;
    m_clock.Start(m_pSoundtrack.get());
    m_dClock = 0.0;
    m_bPlaying = true;
    yf::WriteRunLog("movie play " + ForLog(fileName) + " " + std::to_string(m_pDecoder->Width()) + "x" +
                    std::to_string(m_pDecoder->Height()) + (m_pSoundtrack ? " sound" : " silent"));
    return 1;
}

int32_t YFMoviePlayer::OpenMovie(const std::string& fileName) {
    // A name that leaves the game's folders is not found, like a missing file.
    const std::optional<std::string> path = yf::ResolveGamePath(fileName);
    if (!path) {
        ShowMovieError("Could not create source filter to graph!  hr=0x%x", kNotFound);
        return -1;
    }
    m_pRenderer = std::make_unique<YFMovieTextureRenderer>();
    if (m_pDevice)
        m_pRenderer->SetDevice(m_pDevice);

    yf::codec::MovieOpenError error = yf::codec::MovieOpenError::None;
    m_pDecoder = yf::codec::MovieDecoder::Open(*path, &error);
    if (!m_pDecoder) {
        if (error == yf::codec::MovieOpenError::Source)
            ShowMovieError("Could not create source filter to graph!  hr=0x%x", kUnknownFileType);
        else
            ShowMovieError("Could not connect pins!  hr=0x%x", kCannotConnect);
        CloseGraph();
        return -1;
    }
    const gfx::Result media = m_pRenderer->SetMediaType(m_pDecoder->Width(), m_pDecoder->Height());
    if (gfx::Failed(media)) {
        ShowMovieError("Could not connect pins!  hr=0x%x", static_cast<uint32_t>(media));
        CloseGraph();
        return -1;
    }
    // A movie without a soundtrack, or a program without a sound device, plays silently: the
    // decoder then only times the sound.
    yf::sound::Device* sound = m_pDecoder->HasAudio() ? SoundDevice() : nullptr;
    if (!sound)
        m_pDecoder->DropSound();
    if (!m_pDecoder->Start()) {
        ShowMovieError("Could not run the DirectShow graph!  hr=0x%x", kFail);
        CloseGraph();
        return -1;
    }
    if (sound) {
        m_pSoundtrack = std::make_unique<YFMovieSoundtrack>();
        const int32_t volume = MovieVolume(YFSoundController::Instance().m_fMovieVolumeAdjust);
        const int32_t hr = m_pSoundtrack->Start(sound, m_pDecoder.get(), volume, false);
        if (hr < 0) {
            ShowMovieError("Could not create direct sound filter object!  hr=0x%x",
                           static_cast<uint32_t>(hr));
            CloseGraph();
            return -1;
        }
    }
    return 1;
}

void YFMoviePlayer::Stop() {
    const bool wasOpen = m_pDecoder != nullptr;
    m_bPlaying = false;
    CloseGraph();
    ReleaseQuads();
    if (wasOpen)
        yf::WriteRunLog("movie stop " + ForLog(m_strFile));
}

void YFMoviePlayer::CloseGraph() {
    // The soundtrack reads from the decoder: it goes first, each thread joined.
    if (m_pSoundtrack)
        m_pSoundtrack->Stop();
    m_clock.ForgetSoundtrack();
    m_pSoundtrack.reset();
    if (m_pDecoder)
        m_pDecoder->Stop();
    m_pDecoder.reset();
    m_pRenderer.reset();
}

void YFMoviePlayer::ReleaseQuads() {
    for (auto& quad : m_quads)
        quad.reset();
}

int32_t YFMoviePlayer::BuildQuads() {
    ReleaseQuads();
    if (!m_pRenderer || !m_pDevice || m_pRenderer->GetVideoWidth() <= 0 || m_pRenderer->GetVideoHeight() <= 0)
        return -1;
    const std::vector<YFMovieQuad> quads =
        ComputeQuads(m_nX, m_nY, m_nWidth, m_nHeight, m_nScreenWidth, m_nScreenHeight,
                     m_pRenderer->GetVideoWidth(), m_pRenderer->GetVideoHeight());
    for (size_t i = 0; i < quads.size() && i < 2; ++i) {
        const YFMovieQuad& q = quads[i];
        std::unique_ptr<gfx::VertexBuffer> buffer;
        gfx::Result hr = m_pDevice->CreateVertexBuffer(6 * sizeof(QuadVertex), 0, gfx::kFvfScreenVertex,
                                                       gfx::Pool::Managed, buffer);
        if (gfx::Failed(hr)) {
            ShowMovieError("Could not create a vertex buffer!  hr=0x%x", static_cast<uint32_t>(hr));
            ReleaseQuads();
            return -1;
        }
        void* data = nullptr;
        hr = buffer->Lock(0, 0, data);
        if (gfx::Failed(hr) || !data) {
            ShowMovieError("Could not lock the vertex buffer!  hr=0x%x", static_cast<uint32_t>(hr));
            ReleaseQuads();
            return -1;
        }
        const QuadVertex strip[4] = {{q.left, q.top, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, q.vTop},
                                     {q.left, q.bottom, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                     {q.right, q.top, 0.0f, 1.0f, 0xFFFFFFFFu, q.uRight, q.vTop},
                                     {q.right, q.bottom, 0.0f, 1.0f, 0xFFFFFFFFu, q.uRight, 0.0f}};
        std::memcpy(data, strip, sizeof strip);
        buffer->Unlock();
        m_quads[i] = std::move(buffer);
    }
    return 1;
}

bool YFMoviePlayer::HasEnded(double clock, bool stepped) {
    if (!m_pDecoder->VideoFinished())
        return false;
    if (!stepped && m_pSoundtrack) {
        if (!m_clock.SoundOver())
            return false;
        if (m_clock.GetSource() == YFMovieClock::Source::AfterSound)
            return true;
    }
    // On a stepped clock, without a sound device to play it, and once the device has stopped
    // playing (the clock then runs on without it, so a cursor standing still cannot keep the
    // movie from ending), the movie lasts to its judged end, the later of its pictures' and its
    // sound's (a last picture held over its sound is shown to the end), whatever the device has
    // taken so far. Where no end was judged, the soundtrack lasts its decoded length.
    const double planned = m_pDecoder->PlannedEnd();
    return clock >= (std::isfinite(planned) ? planned : m_pDecoder->DecodedAudioSeconds());
}

void YFMoviePlayer::Draw() {
    const bool stepped = SteppedClock();
    // Every frame is measured from here to being seen, a movie playing or not, so that the slow
    // frame that opens a movie is one measure among several.
    m_dDrawnAt = stepped ? -1.0 : YFMovieClock::Now();
    if (!m_bPlaying || !m_pRenderer || !m_pDevice || !m_pDecoder)
        return;
    const double showDelay = stepped ? 0.0 : std::min(m_showDelay.Get(), kMaxShowDelay);
    // The movie begins once its first picture can be shown: the first Draw after the frames
    // before a movie that finds it decoded (or the pictures' end), and the first of its sound (or
    // the sound's end), or a second after Play at the latest; on a stepped clock at once, as the
    // first Draw waits for it. No picture is taken before: its clock stands until then.
    if (!m_clock.HasBegun()) {
        const std::optional<double> first = m_pDecoder->NextFrameTime();
        const bool sound =
            !m_pSoundtrack || m_pDecoder->DecodedAudioSeconds() > 0.0 || m_pDecoder->AudioFinished();
        if (stepped || m_clock.Elapsed() > kMaxFirstPictureWait ||
            (m_nFramesDrawn >= kFramesBeforeBegin && (first || m_pDecoder->VideoFinished()) && sound))
            m_clock.Begin(first.value_or(0.0), m_dDrawnAt + showDelay);
    }
    ++m_nFramesDrawn;
    const double clock = m_clock.Read(stepped);
    m_dClock = clock;
    // The picture due when this frame is seen, after its pacing sleep, up to half a frame ahead.
    // The movie's first picture is shown whatever lies after it, at its time: a frame slow to be
    // seen does not pass over it.
    double seen = clock + showDelay;
    if (m_nFramesShown == 0) {
        if (const std::optional<double> first = m_pDecoder->NextFrameTime(); first && *first <= seen)
            seen = *first;
    } else if (!stepped) {
        seen += std::min(0.5 * m_frameInterval.Get(), kMaxLead);
    }
    if (m_clock.HasBegun() &&
        m_pDecoder->TakeFrameAt(seen, &m_frame, stepped ? kSteppedWait : std::chrono::milliseconds(0))) {
        m_pRenderer->DoRenderSample(m_frame);
        ++m_nFramesShown;
        if (yf::IsRunLogOpen()) {
            // Each picture with the clock it was taken for: its own time, the movie's clock when
            // the frame is seen, where that clock came from, the program's clock since Play, the
            // sound device's latency and the time from now until the frame is seen.
            char line[220];
            std::snprintf(
                line, sizeof line,
                "movie picture %lld time %.4f clock %.4f source %s since %.4f latency %.4f ahead %.4f",
                static_cast<long long>(m_nFramesShown), m_frame.time, seen,
                YFMovieClock::SourceName(m_clock.GetSource()), m_clock.GetElapsed(), m_clock.GetLatency(),
                seen - clock);
            yf::WriteRunLog(line);
        }
    }
    gfx::Device& d = *m_pDevice;
    d.SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
    d.SetRenderState(gfx::RenderState::Lighting, 0);
    d.SetRenderState(gfx::RenderState::ZEnable, gfx::kZTrue);
    d.SetRenderState(gfx::RenderState::ZWriteEnable, 1);
    // The sprites before leave blending and a texture matrix behind; the movie is opaque.
    d.SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    d.SetTextureStageState(0, gfx::TextureStageState::TextureTransformFlags, gfx::kTtffDisable);
    d.SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::kTopModulate);
    d.SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::kTaTexture);
    d.SetTextureStageState(0, gfx::TextureStageState::ColorArg2, gfx::kTaDiffuse);
    d.SetTextureStageState(0, gfx::TextureStageState::AlphaOp, gfx::kTopDisable);
    const auto drawQuads = [&] {
        for (int32_t i = 0; i < 2; ++i) {
            gfx::Texture* texture = m_pRenderer->GetTexture(i);
            if (!m_quads[i] || !texture)
                continue;
            d.SetTexture(0, texture);
            d.SetStreamSource(0, m_quads[i].get(), sizeof(QuadVertex));
            d.SetVertexFormat(gfx::kFvfScreenVertex);
            d.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
        }
    };
    drawQuads();
    // Before the first picture the textures hold black; on the movie's first frame (on the
    // program's clock) they are drawn once more holding it opaque, as a picture is.
    if (!stepped && m_nFramesDrawn == 1 && m_nFramesShown == 0) {
        m_pRenderer->DoRenderSample(BlackPicture());
        drawQuads();
    }
    d.SetTexture(0, nullptr);
    if (HasEnded(clock, stepped)) {
        m_bPlaying = false;
        char at[40];
        std::snprintf(at, sizeof at, " clock %.4f", clock);
        yf::WriteRunLog("movie end " + ForLog(m_strFile) + " frames " + std::to_string(m_nFramesShown) + at);
    }
}

yf::codec::MovieFrame YFMoviePlayer::BlackPicture() const {
    yf::codec::MovieFrame black;
    black.width = m_pDecoder->Width();
    black.height = m_pDecoder->Height();
    black.pitch = yf::codec::MovieFrame::PitchFor(black.width);
    black.pixels.assign(static_cast<size_t>(black.pitch) * static_cast<size_t>(black.height), 0);
    return black;
}

void YFMoviePlayer::RecentMedian::Note(double measure) {
    m_last[m_taken % kMeasures] = measure;
    ++m_taken;
    std::vector<double> sorted(m_last.begin(),
                               m_last.begin() + static_cast<std::ptrdiff_t>(std::min(m_taken, kMeasures)));
    std::sort(sorted.begin(), sorted.end());
    m_median = sorted[(sorted.size() - 1) / 2];
}

void YFMoviePlayer::OnFramePresented() {
    if (m_dDrawnAt < 0.0)
        return;
    const double now = YFMovieClock::Now();
    m_showDelay.Note(std::clamp(now - m_dDrawnAt, 0.0, kMaxShowDelay));
    m_dDrawnAt = -1.0;
    if (m_dLastSeenAt >= 0.0)
        m_frameInterval.Note(std::clamp(now - m_dLastSeenAt, 0.0, kMaxShowDelay));
    m_dLastSeenAt = now;
}

void YFMoviePlayer::SetScreenSize(int32_t width, int32_t height) {
    m_nScreenWidth = width;
    m_nScreenHeight = height;
    if (m_bPlaying && m_pDevice)
        BuildQuads();
}

void YFMoviePlayer::InvalidateDeviceObjects() {
    ReleaseQuads();
    m_pDevice = nullptr;
    if (m_pRenderer)
        m_pRenderer->InvalidateDeviceObjects();
}

void YFMoviePlayer::RestoreDeviceObjects(gfx::Device* device) {
    m_pDevice = device;
    BuildQuads();
    if (m_pRenderer)
        m_pRenderer->SetDevice(device);
}

std::vector<YFMovieQuad> YFMoviePlayer::ComputeQuads(int32_t x, int32_t y, int32_t width, int32_t height,
                                                     int32_t screenWidth, int32_t screenHeight,
                                                     int32_t videoWidth, int32_t videoHeight) {
    std::vector<YFMovieQuad> quads;
    if (videoWidth <= 0 || videoHeight <= 0)
        return quads;
    const float sx = static_cast<float>(screenWidth) / 800.0f;
    const float sy = static_cast<float>(screenHeight) / 600.0f;
    const float left = static_cast<float>(x) * sx;
    const float right = left + static_cast<float>(width) * sx;
    const float top = static_cast<float>(y) * sy;
    const float bottom = top + static_cast<float>(height) * sy;
    // Decoded rows arrive bottom-up: the texture's first row belongs at the bottom.
    const float vTop = static_cast<float>(std::min(videoHeight, 256)) / 256.0f;
    const float vw = static_cast<float>(videoWidth);
    if (videoWidth <= 256) {
        quads.push_back(YFMovieQuad{left, top, right, bottom, vw / 256.0f, vTop});
        return quads;
    }
    const float split = left + static_cast<float>(width) * sx * 256.0f / vw;
    quads.push_back(YFMovieQuad{left, top, split, bottom, 1.0f, vTop});
    if (videoWidth > 512) {
        const float end = left + static_cast<float>(width) * sx * 512.0f / vw;
        quads.push_back(YFMovieQuad{split, top, end, bottom, 1.0f, vTop});
    } else {
        quads.push_back(YFMovieQuad{split, top, right, bottom, vw / 256.0f - 1.0f, vTop});
    }
    return quads;
}

int32_t YFMoviePlayer::MovieVolume(float adjustment) {
    const float hundredths = adjustment * 100.0f;
    if (!(hundredths == hundredths))
        return 0;
    return static_cast<int32_t>(std::clamp(hundredths, -10000.0f, 0.0f));
}
