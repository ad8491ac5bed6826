// The movie layer on the engine root and the recording device, with movies made at test time:
// pictures copied into the two textures and drawn as quads, the end, device loss, the error
// boxes, the soundtrack on a sound device, and the three script functions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "audio/sound_manager.h"

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "moved_clock.h"
#include "platform/codec/movie_decoder.h"
#include "platform/sound/sound_system.h"
#include "platform/window/clock.h"
#include "runtime/run_log.h"
#include "screens/script/script_gui_functions.h"
#include "world/movie/movie_player.h"
#include "world/movie/movie_soundtrack.h"
#include "world/movie/movie_texture_renderer.h"
#include "world_script_fixture.h"

namespace {

namespace gfx = yf::gfx;
using Texts = std::vector<std::string>;

class MoviePlayerTest : public worldscripts::WorldScriptTest {
protected:
    static void Register(lua_State* L) {
        RegisterScript3DFunctions(L);
        RegisterScriptMovieFunctions(L);
    }
    YFScriptRegistrar Registrar() const override { return Register; }
    void BeforeStart() override {
        std::filesystem::create_directories(m_dir.File("data/movie"));
        ASSERT_TRUE(yf::test::MakeMovie(m_dir.File("data/movie/clip.mpg"), 0.5, true));
        ASSERT_TRUE(yf::test::MakeMovie(m_dir.File("data/movie/silent.mpg"), 0.3, false));
        m_dir.Write("data/movie/garbage.mpg", std::string(3000, '\x5A'));
        ASSERT_TRUE(yf::test::RunFfmpeg(
            {"-f", "lavfi", "-i", "sine=f=440:d=0.3", "-c:a", "mp2", m_dir.File("data/movie/tone.mpg")}));
    }
    YFMoviePlayer& Player() { return *m_engine->m_pMoviePlayer; }
    // Frames of 34 ms until the movie has ended (the decoder runs on its own meanwhile), or
    // `limit` frames have been drawn.
    int PlayToTheEnd(int limit = 2000) {
        int frames = 0;
        while (Player().IsPlaying() && frames < limit) {
            Frame(34);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }
    // The pixel (A8R8G8B8 bytes) of texture i at column x of row y.
    const uint8_t* Texel(int i, int x, int y) {
        const gfx::PixelImage& image = Player().GetRenderer()->GetTexture(i)->Image();
        return image.Row(static_cast<uint32_t>(y)) + static_cast<size_t>(x) * 4;
    }
    std::vector<yf::platform::MessageBoxRecord> TakeRecords() {
        auto records = m_sink.Records();
        m_sink.Clear();
        return records;
    }
};

TEST_F(MoviePlayerTest, PlaysIntoTheTexturesAndEnds) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "playing a movie");
    ASSERT_EQ(Player().Play("data\\MOVIE\\clip.mpg", 0, 0, 800, 600), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(Player().IsPlaying());
    YFMovieTextureRenderer* renderer = Player().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(renderer->GetTexture(i), nullptr);
        EXPECT_EQ(renderer->GetTexture(i)->Width(), 256u);
        EXPECT_EQ(renderer->GetTexture(i)->GetFormat(), gfx::Format::A8R8G8B8);
        ASSERT_NE(Player().GetQuad(i), nullptr);
    }

    // The first picture arrives; each frame draws both quads as strips over everything.
    for (int i = 0; i < 500 && Player().GetFramesShown() == 0; ++i) {
        Frame(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(Player().GetFramesShown(), 0);
    size_t strips = 0;
    for (const gfx::RecordedCall& call : m_device->Calls())
        strips += call.call == gfx::Call::DrawPrimitive && call.Draw() &&
                  call.Draw()->type == gfx::PrimitiveType::TriangleStrip;
    EXPECT_EQ(strips, 2u);
    // Texture row 0 holds the picture's bottom row (blue), row 230 its top (red); the second
    // texture holds columns 256 on (green).
    EXPECT_GT(Texel(0, 100, 10)[0], 200);
    EXPECT_LT(Texel(0, 100, 10)[2], 60);
    EXPECT_EQ(Texel(0, 100, 10)[3], 0xFF);
    EXPECT_GT(Texel(0, 100, 230)[2], 200);
    EXPECT_GT(Texel(1, 30, 120)[1], 200);

    EXPECT_GT(PlayToTheEnd(), 0);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_GE(Player().GetFramesShown(), 2);
    // Ended: nothing more is drawn; the quads stay until the stop.
    Frame(34);
    EXPECT_EQ(m_device->CountInLog(gfx::Call::DrawPrimitive), 0u);
    EXPECT_NE(Player().GetQuad(0), nullptr);
    Player().Stop();
    EXPECT_EQ(Player().GetQuad(0), nullptr);
    EXPECT_EQ(Player().GetRenderer(), nullptr);
}

// A device loss takes the quads and textures; the restore brings them back while the movie plays.
TEST_F(MoviePlayerTest, SurvivesADeviceLossAndStopsMidway) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "a movie over a device loss");
    ASSERT_EQ(Player().Play("data\\movie\\silent.mpg", 100, 100, 256, 240), 1);
    m_engine->DeleteDeviceObjects();
    EXPECT_EQ(Player().GetQuad(0), nullptr);
    EXPECT_EQ(Player().GetRenderer()->GetTexture(0), nullptr);
    Player().Draw(); // without a device: nothing
    m_engine->InitDeviceObjects();
    EXPECT_NE(Player().GetQuad(0), nullptr);
    EXPECT_NE(Player().GetRenderer()->GetTexture(0), nullptr);
    Frame(34);
    Player().Stop(); // joins the decoder while it may still run
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_TRUE(TakeBoxes().empty());
}

// What cannot play shows its box under "DirectShow Error" and leaves nothing playing.
TEST_F(MoviePlayerTest, FilesThatCannotPlayShowTheirBoxes) {
    ASSERT_EQ(Player().Play("data\\movie\\silent.mpg", 0, 0, 800, 600), 1);
    struct Case {
        const char* file;
        const char* text;
    };
    for (const Case& c :
         {Case{"data\\movie\\missing.mpg", "Could not create source filter to graph!  hr=0x80040216"},
          Case{"data\\..\\data\\movie\\clip.mpg", "Could not create source filter to graph!  hr=0x80040216"},
          Case{"data\\movie\\garbage.mpg", "Could not create source filter to graph!  hr=0x80040240"},
          Case{"data\\movie\\tone.mpg", "Could not connect pins!  hr=0x80040217"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Player().Play(c.file, 0, 0, 800, 600), -1);
        EXPECT_FALSE(Player().IsPlaying());
        const auto records = TakeRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, c.text);
        EXPECT_EQ(records[0].caption, "DirectShow Error");
        EXPECT_EQ(records[0].icon, yf::platform::MessageBoxIcon::Error);
        Frame(34);
        EXPECT_EQ(m_device->CountInLog(gfx::Call::DrawPrimitive), 0u);
    }
}

// Where the device keeps no eight-bit channels, the textures take five bits and an alpha bit.
TEST_F(MoviePlayerTest, SixteenBitTexturesWhereTheDeviceHasNoOther) {
    gfx::RecordingOptions options;
    options.textureFormats = {gfx::Format::A1R5G5B5, gfx::Format::R5G6B5};
    Player().InvalidateDeviceObjects();
    auto device = std::make_unique<gfx::RecordingDevice>(gfx::RecordingDevice::DefaultParameters(), options);
    Player().RestoreDeviceObjects(device.get());
    ASSERT_EQ(Player().Play("data\\movie\\silent.mpg", 0, 0, 800, 600), 1);
    EXPECT_EQ(Player().GetRenderer()->GetTextureFormat(), gfx::Format::A1R5G5B5);
    EXPECT_EQ(Player().GetRenderer()->GetTexture(1)->GetFormat(), gfx::Format::A1R5G5B5);
    Player().Stop();
    Player().InvalidateDeviceObjects();
    Player().RestoreDeviceObjects(m_device.get());
}

// The demo's opening with one picture's time stamp damaged (bit 30: 11,930 s ahead), as the
// opening script waits on it: it plays on past the damage and ends at its length.
TEST_F(MoviePlayerTest, ADamagedTimeStampDoesNotHoldTheMovie) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "a movie with a damaged time stamp");
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(yf::test::BuiltDemoMovie());
    const std::vector<size_t> stamps = yf::test::VideoStampOffsets(bytes);
    ASSERT_GT(stamps.size(), 20u) << "the demo's opening is not built";
    yf::test::FlipStampBit(&bytes, stamps[stamps.size() / 2], 30);
    m_dir.Write("data/movie/opening.mpg", bytes);

    ASSERT_EQ(Player().Play("data\\movie\\opening.mpg", 0, 100, 800, 400), 1);
    // Four seconds of frames of 34 ms, and as long again at most.
    const int frames = PlayToTheEnd(240);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_NEAR(frames * 0.034, 4.0, 1.0);
    // A picture for nearly every frame drawn: those after the damage too.
    EXPECT_GE(Player().GetFramesShown(), frames - 3);
    Player().Stop();
}

// A slide show of four pictures 5 s apart over 20 s of sound, made at build time, played on the
// real clock without a sound device, its first picture decoded 0.3 s after Play: the movie's clock
// begins with the first slide seen, so each slide comes at its time after it (the first shown its
// whole 5 s), and the movie ends at its length, not when its last slide has come.
TEST_F(MoviePlayerTest, ASlideShowWithoutASoundDeviceShowsEachSlideAtItsTimeAndEndsAtItsLength) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "a slide show");
    m_dir.Write("data/movie/slides.mp4", yf::test::ReadWholeFile(yf::test::BuiltTimedMovie("slides.mp4")));
    yf::test::MovedClock clock;
    const yf::test::ScopedClock scoped(&clock, &m_clock);
    ASSERT_EQ(Player().Play("data\\movie\\slides.mp4", 0, 0, 800, 600), 1);
    // The decoder reads the whole file before the first frame (four pictures leave it room), so
    // that a busy machine cannot make a slide late.
    ASSERT_TRUE(yf::test::WaitUntil([&] { return Player().GetDecoder()->DecodedFrames() == 4; }));
    clock.Advance(300000);
    std::vector<double> slides; // the program's clock at each picture shown
    double endedAt = -1.0;
    for (int frame = 0; frame < 1000 && endedAt < 0.0; ++frame) {
        const int64_t shown = Player().GetFramesShown();
        Frame(0);
        if (Player().GetFramesShown() > shown)
            slides.push_back(YFMovieClock::Now());
        if (!Player().IsPlaying())
            endedAt = YFMovieClock::Now();
        clock.Advance(34000);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(slides.size(), 4u);
    // Within a frame.
    for (size_t i = 0; i < slides.size(); ++i)
        EXPECT_NEAR(slides[i] - slides[0], 5.0 * static_cast<double>(i), 0.035) << "slide " << i;
    EXPECT_NEAR(endedAt - slides[0], 20.0, 0.035);
    Player().Stop();
}

// The soundtrack follows the sound device's cursor and ends once all of it has played.
TEST_F(MoviePlayerTest, SoundtrackPlaysOutOnTheSoundDevice) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "a soundtrack");
    auto sound = yf::sound::OpenNullDevice(true);
    ASSERT_NE(sound, nullptr);
    auto decoder = yf::codec::MovieDecoder::Open(m_dir.File("data/movie/clip.mpg"), nullptr);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    {
        YFMovieSoundtrack soundtrack;
        ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), YFMoviePlayer::MovieVolume(-15.0f)), 0);
        yf::codec::MovieFrame frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(soundtrack.IsFinished()); // the device's clock has not moved
        int advanced = 0;
        while (!soundtrack.IsFinished() && advanced < 5000) {
            decoder->TakeFrame(100.0, &frame);
            sound->Advance(10);
            advanced += 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(soundtrack.IsFinished());
        EXPECT_GE(advanced, 500); // not before the half second it holds has played
    }
    decoder.reset();
}

// The program's sound device for a test: a null device on a manual clock with a latency. The
// movie is stopped before the device goes.
class ManualSound {
public:
    ManualSound(YFMoviePlayer& player, double latency) : m_player(player) {
        auto device = yf::sound::OpenNullDevice(true, latency);
        m_device = device.get();
        EXPECT_EQ(YFSoundManager::Instance().InitializeOn(std::move(device), 0, false), 1);
    }
    ~ManualSound() {
        m_player.Stop();
        YFSoundManager::Instance().Shutdown();
    }
    ManualSound(const ManualSound&) = delete;
    ManualSound& operator=(const ManualSound&) = delete;
    void Advance(uint32_t ms) { m_device->Advance(ms); }

private:
    YFMoviePlayer& m_player;
    yf::sound::Device* m_device;
};

// On the real clock with a sound device, a movie ends once both its streams have: a video that
// outlasts its sound ends with its last picture (the clock going on after the sound with the
// program's clock), a sound that outlasts its video once it has been heard to its end. A device
// whose position stands still holds the pictures only a moment; then the clock goes on without
// it and the movie ends at its length. The run log tells each picture with the clock it came at.
TEST_F(MoviePlayerTest, TheMovieEndsWhenBothItsStreamsHaveEnded) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "movies ending with both streams");
    auto make = [&](const char* name, const char* video, const char* sound, const char* source = "testsrc=") {
        return yf::test::RunFfmpeg({"-f", "lavfi", "-i",
                                    std::string(source) + "size=64x48:rate=25:d=" + video, "-f", "lavfi",
                                    "-i", std::string("sine=f=440:d=") + sound, "-c:v", "mpeg1video", "-c:a",
                                    "mp2", m_dir.File(std::string("data/movie/") + name)});
    };
    ASSERT_TRUE(make("longvideo.mpg", "1.0", "0.3"));
    ASSERT_TRUE(make("longsound.mpg", "0.3", "1.0"));
    // Pictures so small that the muxer puts more than two seconds of them (56 packets) before the
    // first sound: the decoder reads on to the sound, which the clock waits for.
    ASSERT_TRUE(make("sparse.mpg", "3.0", "3.0", "color=c=black:"));
    yf::test::MovedClock clock;
    const yf::test::ScopedClock scoped(&clock, &m_clock);
    ManualSound sound(Player(), 0.03);
    ASSERT_TRUE(yf::OpenRunLog(m_dir.File("run.log")));
    struct CloseLog {
        ~CloseLog() { yf::CloseRunLog(); }
    } closeLog;

    struct Case {
        const char* file;
        double lastPicture; // its time
        int frames;         // pictures in the file
        int freezeMs;       // the device stands from then on (-1: never)
        YFMovieClock::Source source;
    };
    const Case cases[] = {
        {"longvideo.mpg", 0.96, 25, -1, YFMovieClock::Source::AfterSound},
        {"longsound.mpg", 0.28, 8, -1, YFMovieClock::Source::AfterSound},
        {"longsound.mpg", 0.28, 8, 500, YFMovieClock::Source::Stalled},
        {"sparse.mpg", 2.96, 75, -1, YFMovieClock::Source::AfterSound},
    };
    int64_t pictures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.freezeMs));
        ASSERT_EQ(Player().Play(std::string("data\\movie\\") + c.file, 0, 0, 800, 600), 1);
        // The pictures decoded before the clocks move (as many as the decoder queues ahead while it
        // holds a second of sound), so that a busy machine cannot make one late.
        const int ahead = std::min(c.frames, static_cast<int>(yf::codec::MovieDecoder::kQueuedFrames));
        ASSERT_TRUE(yf::test::WaitUntil([&] { return Player().GetDecoder()->DecodedFrames() >= ahead; }));
        // Standing until the movie begins, then below 0 until the first of the sound is heard.
        double last = -std::numeric_limits<double>::infinity(), atFreeze = -1.0;
        for (int ms = 10; ms <= 5000 && Player().IsPlaying(); ms += 10) {
            clock.Advance(10000);
            if (c.freezeMs < 0 || ms <= c.freezeMs)
                sound.Advance(10);
            Frame(0);
            ASSERT_GE(Player().GetClock(), last) << ms;
            last = Player().GetClock();
            if (ms == c.freezeMs)
                atFreeze = last;
            // Standing, the device holds the clock to a little past its last reading.
            if (c.freezeMs >= 0 && ms > c.freezeMs && ms < c.freezeMs + 900) {
                ASSERT_LE(last, atFreeze + 0.01 + YFMovieClock::kMaxLead) << ms;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        EXPECT_FALSE(Player().IsPlaying());
        EXPECT_EQ(Player().GetClockSource(), c.source);
        const double soundLength = Player().GetDecoder()->DecodedAudioSeconds();
        EXPECT_GE(last, soundLength);
        EXPECT_GE(last, c.lastPicture);
        if (c.freezeMs < 0) {
            EXPECT_LE(last, std::max(soundLength, c.lastPicture) + 0.02);
        }
        EXPECT_EQ(Player().GetFramesShown(), c.frames);
        pictures += Player().GetFramesShown();
        Player().Stop();
    }

    // One line a picture: its time, the clock it was taken at (never before its time) and the
    // clock's source.
    std::ifstream log(m_dir.File("run.log"));
    int64_t lines = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("movie picture ", 0) != 0)
            continue;
        long long number = 0;
        double time = 0.0, at = 0.0, since = 0.0, latency = 0.0;
        char source[32] = {};
        ASSERT_EQ(std::sscanf(line.c_str(),
                              "movie picture %lld time %lf clock %lf source %31s since %lf latency %lf",
                              &number, &time, &at, source, &since, &latency),
                  6)
            << line;
        EXPECT_LE(time, at + 1e-4) << line;
        EXPECT_NE(std::string(source), "game") << line;
        ++lines;
    }
    EXPECT_EQ(lines, pictures);
}

// On the real clock with a sound device of 200 ms latency (a wireless headset), a movie's first
// picture is seen with the first of its sound although the frame that begins the movie is slow to
// be seen (120 ms): the frames before the movie (16 ms from Draw to being seen) tell how far ahead
// pictures are taken, and one slow frame does not, while the clock stands below 0 for the sound.
TEST_F(MoviePlayerTest, TheFirstPictureIsSeenWithItsSoundAfterASlowFrame) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "the first picture after a slow frame");
    yf::test::MovedClock clock;
    const yf::test::ScopedClock scoped(&clock, &m_clock);
    ManualSound sound(Player(), 0.2);
    // One frame: drawn, seen `seenMs` later, presented; the next drawn `restMs` after that. The
    // sound device plays on with the program's clock.
    auto frame = [&](int seenMs, int restMs) {
        Frame(0);
        clock.Advance(static_cast<uint64_t>(seenMs) * 1000);
        sound.Advance(static_cast<uint32_t>(seenMs));
        Player().OnFramePresented();
        clock.Advance(static_cast<uint64_t>(restMs) * 1000);
        sound.Advance(static_cast<uint32_t>(restMs));
    };
    for (int i = 0; i < 10; ++i)
        frame(16, 4);
    ASSERT_EQ(Player().Play("data\\movie\\clip.mpg", 0, 0, 800, 600), 1);
    // The first picture is decoded by the first frame of the movie, which is slow.
    ASSERT_TRUE(yf::test::WaitUntil([&] { return Player().GetDecoder()->NextFrameTime().has_value(); }));
    const double first = *Player().GetDecoder()->NextFrameTime();
    frame(120, 0);
    double takenAt = -1.0; // the clock at the Draw that took the first picture
    for (int i = 0; i < 100 && Player().GetFramesShown() == 0; ++i) {
        frame(16, 4);
        takenAt = Player().GetClock();
    }
    ASSERT_EQ(Player().GetFramesShown(), 1);
    // Seen 16 ms after its Draw, the sound heard by then at its time, within a frame.
    EXPECT_GE(takenAt + 0.016 - first, -0.001);
    EXPECT_LE(takenAt + 0.016 - first, 0.021);
}

// On a slow machine (a frame seen every 90 ms, 10 ms after its Draw), each picture of a movie of
// 5 a second is seen within half a frame of its time, early or late, rather than up to a whole
// frame late: a picture is taken for the middle of the frames around it.
TEST_F(MoviePlayerTest, OnSlowFramesEachPictureIsSeenWithinHalfAFrameOfItsTime) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "pictures on slow frames");
    ASSERT_TRUE(yf::test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:d=4", "-f", "lavfi",
                                     "-i", "sine=f=440:d=4", "-c:v", "mpeg4", "-c:a", "mp2",
                                     m_dir.File("data/movie/slides.avi")}));
    yf::test::MovedClock clock;
    const yf::test::ScopedClock scoped(&clock, &m_clock);
    ManualSound sound(Player(), 0.0);
    auto frame = [&] {
        Frame(0);
        clock.Advance(10 * 1000);
        sound.Advance(10);
        Player().OnFramePresented();
        clock.Advance(80 * 1000);
        sound.Advance(80);
    };
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_EQ(Player().Play("data\\movie\\slides.avi", 0, 0, 800, 600), 1);
    ASSERT_TRUE(yf::test::WaitUntil([&] { return Player().GetDecoder()->NextFrameTime().has_value(); }));
    int64_t shown = 0;
    int judged = 0;
    for (int i = 0; i < 100 && Player().IsPlaying(); ++i) {
        // The decoder keeps ahead of the clock: each picture due is there to be taken.
        ASSERT_TRUE(yf::test::WaitUntil([&] {
            return Player().GetDecoder()->VideoFinished() ||
                   Player().GetDecoder()->NextFrameTime().has_value();
        }));
        frame();
        if (Player().GetFramesShown() > shown && shown > 0) {
            const double seen = Player().GetClock() + 0.010;
            EXPECT_NEAR(seen, Player().GetPictureTime(), 0.046) << "picture " << shown;
            ++judged;
        }
        shown = Player().GetFramesShown();
    }
    EXPECT_GE(judged, 15);
}

TEST_F(MoviePlayerTest, ScriptFunctionsAndTheirBadCalls) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "the movie script functions");
    struct Case {
        const char* script;
        Texts boxes;
    };
    const Case cases[] = {
        {"yfMovieInit()", {"Script Err at movie_init : bad arg(1) type : not string"}},
        {"yfMovieInit('a.mpg', 1, 2, 3)", {"Script Err at movie_init : bad arg(5) type : not number"}},
        {"yfMovieInit('a.mpg', 1, 2, 3, {})", {"Script Err at movie_init : bad arg(5) type : not number"}},
        {"yfMovieInit({}, 1, 2, 3, 4)", {"Script Err at movie_init : bad arg(1) type : not string"}},
        {"yfMovieInit('a.mpg', 1, 2, 3, 4, 5)", {"Script Err at movie_init : bad arguments num = 6"}},
        {"yfMovieStop(1)", {"Script Err at movie_stop : bad arguments num = 1"}},
        {"r = yfMovieIsPlaying('x')", {"Script Err at movie_is_playing : bad arguments num = 1"}},
        // A file that cannot play shows the player's box; the script goes on.
        {"yfMovieInit('data\\\\movie\\\\missing.mpg', 0, 0, 800, 600) r = yfMovieIsPlaying()",
         {"Could not create source filter to graph!  hr=0x80040216"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(Run(std::string("r = 'untouched' ") + c.script + " went = 1"), 1);
        EXPECT_EQ(TakeBoxes(), c.boxes);
        EXPECT_EQ(Global("went"), 1.0);
    }
    EXPECT_EQ(Global("r"), 0.0);
    ASSERT_EQ(Run("r = 'untouched' r = yfMovieIsPlaying('x')"), 1);
    TakeBoxes();
    EXPECT_TRUE(IsNil("r")); // nothing returned after an error

    // A movie plays from a script, which polls it and stops it.
    ASSERT_EQ(Run("yfMovieInit('data\\\\movie\\\\clip.mpg', 0, 0, 800, 600) a = yfMovieIsPlaying() "
                  "yfMovieStop() b = yfMovieIsPlaying()"),
              1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Global("a"), 1.0);
    EXPECT_EQ(Global("b"), 0.0);

    // The rectangle is kept in whole design units, each cut toward zero: the first quad's corners
    // (left, top) and (left, bottom).
    ASSERT_EQ(Run("yfMovieInit('data\\\\movie\\\\silent.mpg', 100.75, -0.75, 256.5, 240.75)"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    ASSERT_NE(Player().GetQuad(0), nullptr);
    float corners[2][7];
    std::memcpy(corners, Player().GetQuad(0)->Data(), sizeof(corners));
    const float sx = static_cast<float>(Player().GetScreenWidth()) / 800.0f;
    const float sy = static_cast<float>(Player().GetScreenHeight()) / 600.0f;
    EXPECT_FLOAT_EQ(corners[0][0], 100.0f * sx);
    EXPECT_FLOAT_EQ(corners[0][1], 0.0f);
    EXPECT_FLOAT_EQ(corners[1][0], 100.0f * sx);
    EXPECT_FLOAT_EQ(corners[1][1], 240.0f * sy);
    // Numbers beyond the int range are held at its ends: the movie still plays.
    ASSERT_EQ(Run("yfMovieInit('data\\\\movie\\\\silent.mpg', -1e30, 0/0, 1e30, 600) a = yfMovieIsPlaying()"),
              1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Global("a"), 1.0);
    Player().Stop();

    // Without the movie layer every function says so.
    m_engine->m_pMoviePlayer.reset();
    ASSERT_EQ(Run("yfMovieInit('x', 0, 0, 1, 1) yfMovieStop() r = yfMovieIsPlaying()"), 1);
    EXPECT_EQ(TakeBoxes(), (Texts{"Script Err at movie_init : null movie renderer",
                                  "Script Err at movie_stop : null movie renderer",
                                  "Script Err at movie_is_playing : null movie renderer"}));
    EXPECT_TRUE(IsNil("r"));
}

} // namespace
