// A movie played by an event script in a window on the test's own X server, on the machine's
// clock, its sound recorded by OpenAL Soft's wave writer: each white flash of the movie is seen
// within 45 ms of its beep being heard (people begin to notice sound about 45 ms early), the flash
// on its first picture too, at ordinary sizes, whatever lies between its streams' starts, across a
// gap or a pause in its sound's stamps or sound lost to damage, wherever in the game the movie
// starts (the flash movies of tests/support/make_flash_movies.sh). A flash where the movie has no
// sound (before its sound starts, after it has ended, in a silent movie or on a program without a
// sound device) is seen at its time on the movie's clock, as the first beep heard sets it (or the
// first picture seen, where nothing is heard); a title card is seen for its length, and the movie
// ends with the later stream's end. And a program that stalls mid-movie leaves no gap in the sound
// heard.
//
// Both are timed from outside the program on the test's steady clock. A flash is seen when the
// X server holds the window's new picture: the test reads a pixel of it every millisecond. The
// wave writer paces itself on the wall clock, writing each period of its output once that
// period's time has come, so it never holds more than (now - start) x rate frames: its start is
// the least (look time - frames written / rate) over the test's looks at the file's size, and the
// file's frame k is heard at start + k / rate. Its periods are made 256 frames: the writer mixes a
// period when the period's time has come, and reports as its latency the (periods - 1) periods a
// sound card would still hold, which the writer does not; both stay below 6 ms.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "media_fixtures.h"
#include "memory_file.h"
#include "own_x_server.h"
#include "program_runner.h"

namespace {

using Texts = std::vector<std::string>;

constexpr double kLimit = 0.045;
// The frame that shows a flash: a picture can be seen only when a frame is presented, one of a
// display's 60 a second.
constexpr double kPresent = 1.0 / 60.0;

// A picture can be seen only when a frame is presented: the time between the frame before the one
// that took a flash's first picture and the frame after it (from the run log's frame lines and the
// picture lines between them, on the program's clock), -1 where the log does not tell.
std::vector<double> FlashFrameSpans(const std::vector<std::string>& log,
                                    const std::vector<double>& flashTimes) {
    std::vector<double> spans(flashTimes.size(), -1.0);
    double lastFrame = -1.0;
    std::vector<size_t> waiting; // flashes whose picture was taken since the last frame line
    size_t next = 0;             // the next flash whose picture is awaited
    for (const std::string& line : log) {
        double game = 0.0;
        if (line.rfind("frame ", 0) == 0) {
            const size_t at = line.find(" game=");
            if (at == std::string::npos || std::sscanf(line.c_str() + at, " game=%lf", &game) != 1)
                continue;
            for (size_t i : waiting)
                if (lastFrame >= 0.0)
                    spans[i] = game - lastFrame;
            waiting.clear();
            lastFrame = game;
            continue;
        }
        long long number = 0;
        double time = 0.0;
        if (next < flashTimes.size() &&
            std::sscanf(line.c_str(), "movie picture %lld time %lf", &number, &time) == 2 &&
            time >= flashTimes[next] - 0.05) {
            waiting.push_back(next);
            ++next;
        }
    }
    return spans;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}

// The wave writer's file: 16-bit PCM (as the configuration asks), its first channel.
struct Wave {
    uint32_t rate = 0;
    uint32_t frameBytes = 0;
    size_t dataAt = 0; // where the frames begin in the file
    std::vector<int16_t> first;
};

bool ReadWave(const std::string& path, Wave* wave, std::string* why) {
    const std::vector<uint8_t> b = yf::test::ReadWholeFile(path);
    if (b.size() < 12 || Le(b, 0, 4) != 0x46464952u || Le(b, 8, 4) != 0x45564157u) {
        *why = "not a RIFF WAVE file (" + std::to_string(b.size()) + " bytes)";
        return false;
    }
    uint32_t channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t id = Le(b, at, 4), size = Le(b, at + 4, 4);
        if (id == 0x20746d66u && size >= 16 && at + 8 + 16 <= b.size()) { // "fmt "
            channels = Le(b, at + 10, 2);
            wave->rate = Le(b, at + 12, 4);
            wave->frameBytes = Le(b, at + 20, 2);
            bits = Le(b, at + 22, 2);
        } else if (id == 0x61746164u) { // "data": to the file's end, whatever the header says
            wave->dataAt = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (wave->dataAt == 0 || bits != 16 || channels == 0 || wave->frameBytes != channels * 2 ||
        wave->rate == 0) {
        *why = "no 16-bit PCM data (channels " + std::to_string(channels) + ", bits " + std::to_string(bits) +
               ")";
        return false;
    }
    for (size_t at = wave->dataAt; at + wave->frameBytes <= b.size(); at += wave->frameBytes)
        wave->first.push_back(static_cast<int16_t>(Le(b, at, 2)));
    return true;
}

// The frames where a beep begins: loud (half the loudest sample) after 10 ms below that. None
// where nothing is louder than a thirtieth of full scale (a silent movie's run).
std::vector<size_t> BeepStarts(const Wave& wave) {
    int loudest = 0;
    for (int16_t s : wave.first)
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    std::vector<size_t> starts;
    if (loudest < 1000)
        return starts;
    const size_t quietNeeded = wave.rate / 100;
    size_t quiet = quietNeeded;
    for (size_t k = 0; k < wave.first.size(); ++k) {
        if (loudest > 0 && 2 * std::abs(static_cast<int>(wave.first[k])) >= loudest) {
            if (quiet >= quietNeeded)
                starts.push_back(k);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return starts;
}

// What the test's watch saw while the program ran, in steady seconds.
struct Watched {
    bool windowFound = false;
    std::vector<double> flashes;     // each dark-to-light change: between its two looks
    std::vector<double> flashSpread; // half the time between those looks
    std::vector<double> darks;       // each light-to-dark change, and its spread
    std::vector<double> darkSpread;
    // The wave file's size at the first look that saw it, and when that look ended.
    std::vector<std::pair<double, long long>> sizes;
};

// Looks every millisecond at a point of the program's largest window and at the size of the wave
// file, until told to stop.
void Watch(const std::string& display, int pid, const std::string& wavePath, const std::atomic<bool>& stop,
           Watched* seen) {
    scenario::XWindowStack x(display);
    unsigned long window = 0;
    int cx = 0, cy = 0;
    bool light = true; // a flash counts from a dark look on, its end from a light one
    double lastLook = 0.0;
    long long lastSize = -1;
    while (!stop.load()) {
        if (window == 0) {
            int area = 0;
            // A point near the left edge: a movie wider than 512 pixels fills only the part of its
            // rectangle that its first 512 columns make.
            for (const scenario::XWindowStack::Window& w : x.ShownOf(pid))
                if (w.width * w.height > area) {
                    area = w.width * w.height;
                    window = w.id;
                    cx = w.width / 10;
                    cy = w.height / 2;
                }
            seen->windowFound = seen->windowFound || window != 0;
        }
        if (window != 0) {
            const double before = SteadySeconds();
            const int grey = x.GreyAt(window, cx, cy);
            const double after = SteadySeconds();
            if (grey >= 0) {
                const bool nowLight = grey >= 128;
                if (nowLight != light) {
                    (nowLight ? seen->flashes : seen->darks).push_back((lastLook + after) / 2.0);
                    (nowLight ? seen->flashSpread : seen->darkSpread).push_back((after - lastLook) / 2.0);
                }
                light = nowLight;
                lastLook = before;
            }
        }
        struct stat st {};
        if (::stat(wavePath.c_str(), &st) == 0) {
            const double at = SteadySeconds();
            // A file begun again (the device opened anew) starts the count again.
            if (st.st_size < lastSize)
                seen->sizes.clear();
            if (st.st_size != lastSize)
                seen->sizes.emplace_back(at, static_cast<long long>(st.st_size));
            lastSize = st.st_size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Sets up a game folder whose init script plays the movie in a window `startAt` seconds into the
// game, with `during` run while it plays, and OpenAL Soft's wave writer recording the sound (or no
// sound device at all: the program plays without one); runs the program on the test's X server,
// watching its window and the wave file.
struct WindowRun {
    scenario::RunResult result;
    Watched seen;
    Wave wave;
    std::string waveError;
    double waveStart = std::numeric_limits<double>::infinity(); // steady seconds of the file's frame 0
};

WindowRun PlayInAWindow(const scenario::OwnXServer& server, yf::test::TempDir& dir, const std::string& movie,
                        const std::vector<uint8_t>& bytes, const std::string& during, double startAt = 0.5,
                        bool soundDevice = true) {
    WindowRun run;
    dir.Write("data/ev/preinit.lua", "return function()\nreturn 0\nend\n");
    dir.Write("data/ev/init.lua", "return function()\n"
                                  "yfWait(" +
                                      std::to_string(startAt) +
                                      ")\n"
                                      "yfMovieInit(\"data\\\\movie\\\\" +
                                      movie + "\", 0, 0, 800, 600)\n" + during +
                                      "while yfMovieIsPlaying() == 1 do\n"
                                      "  yfWait(0.1)\n"
                                      "end\n"
                                      "yfMovieStop()\n"
                                      "yfAppQuit()\n"
                                      "end\n");
    dir.Write("data/movie/" + movie, bytes);
    const std::string wavePath = dir.File("heard.wav");
    dir.Write("alsoft.conf", "[general]\nfrequency=44100\nchannels=stereo\nsample-type=int16\n"
                             "period_size=256\nperiods=2\n[wave]\nfile=" +
                                 wavePath + "\n");

    scenario::RunOptions options;
    options.args = {"--no-headless", "--real-clock", "/window", "/nostartdialog"};
    options.env = {{"DISPLAY", server.Display()},
                   {"SDL_VIDEODRIVER", "x11"},
                   {"LIBGL_ALWAYS_SOFTWARE", "1"},
                   // A backend that does not exist: OpenAL opens no device, as on a machine
                   // without a sound card.
                   {"ALSOFT_DRIVERS", soundDevice ? "wave" : "none"},
                   {"ALSOFT_CONF", dir.File("alsoft.conf")},
                   {"YF_HEADLESS", "0"}};
    // A movie of seconds that has not ended after a minute of game time never will.
    options.gameTimeLimit = 60.0;
    scenario::RunningProgram program(dir.Path(), options);
    std::atomic<bool> stop{false};
    std::thread watch(Watch, server.Display(), program.Pid(), wavePath, std::cref(stop), &run.seen);
    run.result = program.Wait();
    stop = true;
    watch.join();
    if (ReadWave(wavePath, &run.wave, &run.waveError))
        for (const auto& [at, size] : run.seen.sizes)
            if (size >= static_cast<long long>(run.wave.dataAt))
                run.waveStart = std::min(
                    run.waveStart, at - static_cast<double>(size - static_cast<long long>(run.wave.dataAt)) /
                                            (static_cast<double>(run.wave.frameBytes) * run.wave.rate));
    return run;
}

// The run ended as a movie's should: no hang, exit 0, no box, one play and one end, the window
// watched and the sound recorded (or no sound device, where none was to be).
void ExpectAPlainRun(const WindowRun& run, const std::string& movie, bool withSound, bool soundDevice) {
    std::string movieLines;
    for (const std::string& line : run.result.Lines("movie "))
        movieLines += line + "\n";
    ASSERT_FALSE(run.result.timedOut) << run.result.hang << "\n" << movieLines << run.result.stderrText;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.stderrText;
    EXPECT_TRUE(run.result.Boxes().empty()) << run.result.stderrText;
    // The run log doubles a backslash.
    const Texts plays = run.result.Lines("movie play ");
    ASSERT_EQ(plays.size(), 1u) << movieLines;
    EXPECT_EQ(plays[0].rfind("movie play data\\\\movie\\\\" + movie + " ", 0), 0u) << plays[0];
    EXPECT_NE(plays[0].find(withSound ? " sound" : " silent"), std::string::npos) << plays[0];
    EXPECT_EQ(run.result.Lines("movie end ").size(), 1u) << movieLines;
    ASSERT_TRUE(run.seen.windowFound);
    if (!soundDevice) {
        EXPECT_NE(run.result.stderrText.find("no sound device"), std::string::npos) << run.result.stderrText;
        return;
    }
    ASSERT_TRUE(run.waveError.empty()) << run.waveError << "\n" << run.result.stderrText;
    ASSERT_LT(run.waveStart, std::numeric_limits<double>::infinity());
}

// The median time between the frames presented while the movie played (the run log's frame lines
// after its play line, on the program's clock).
double MedianFrame(const std::vector<std::string>& log) {
    std::vector<double> steps;
    bool playing = false;
    double last = -1.0;
    for (const std::string& line : log) {
        if (line.rfind("movie end ", 0) == 0)
            break;
        playing = playing || line.rfind("movie play ", 0) == 0;
        const size_t at = line.find(" game=");
        double game = 0.0;
        if (!playing || line.rfind("frame ", 0) != 0 || at == std::string::npos ||
            std::sscanf(line.c_str() + at, " game=%lf", &game) != 1)
            continue;
        if (last >= 0.0)
            steps.push_back(game - last);
        last = game;
    }
    if (steps.empty())
        return -1.0;
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
    return steps[steps.size() / 2];
}

using yf::test::SyncMovie;

class MovieSyncScenario : public ::testing::TestWithParam<SyncMovie> {};

TEST_P(MovieSyncScenario, EachFlashIsSeenWithin45MsOfItsBeepBeingHeard) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer slows the program's frames and the wave writer's mixing many times over: the
    // tens of milliseconds measured here would be its own. The ASan build measures them.
    GTEST_SKIP() << "not measured under ThreadSanitizer";
#endif
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb here";
    const SyncMovie& param = GetParam();
    const yf::test::FlashMovie made = yf::test::ReadFlashMovie(param.name);
    ASSERT_FALSE(made.flashes.empty())
        << "the flash movies are not built: " << yf::test::BuiltFlashMovie(param.name);
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(yf::test::BuiltFlashMovie(param.name));
    if (param.lostSeconds > 0.0) {
        ASSERT_GT(yf::test::ZeroPsSound(&bytes, param.lostFrom, param.lostFrom + param.lostSeconds), 0u);
    }
    yf::test::TempDir dir;
    const WindowRun run = PlayInAWindow(server, dir, param.name, bytes, "", param.startAt, param.soundDevice);
    ASSERT_NO_FATAL_FAILURE(ExpectAPlainRun(run, param.name, made.soundEnd > 0.0, param.soundDevice));

    const size_t flashes = made.flashes.size();
    std::vector<size_t> beeping; // the flashes whose beep is heard
    for (size_t i = 0; i < flashes; ++i)
        if (made.flashes[i].beep && param.soundDevice)
            beeping.push_back(i);
    const std::vector<size_t> beeps = param.soundDevice ? BeepStarts(run.wave) : std::vector<size_t>{};
    auto heardAt = [&](size_t beep) {
        return run.waveStart + static_cast<double>(beeps[beep]) / run.wave.rate;
    };
    std::string times = "heard at";
    for (size_t b = 0; b < beeps.size(); ++b)
        times += " " + std::to_string(heardAt(b));
    times += "; seen at";
    for (double t : run.seen.flashes)
        times += " " + std::to_string(t);
    std::vector<double> flashTimes;
    for (const yf::test::Flash& flash : made.flashes)
        flashTimes.push_back(flash.time);
    // Picture minus sound, for each flash: positive where the picture comes late. A flash without
    // a beep is due at its time on the movie's clock as the first beep heard sets it, or as the
    // first flash seen does where nothing is heard. A flash is within the limit and one frame of
    // 60 a second, the frame that shows it (the span of the frame that did is printed beside).
    const std::vector<double> spans = FlashFrameSpans(run.result.log, flashTimes);
    const bool anchoredOnABeep = !beeping.empty() && !beeps.empty();
    const double anchorTime = anchoredOnABeep ? made.flashes[beeping[0]].time : made.flashes[0].time;
    const double anchorAt =
        anchoredOnABeep ? heardAt(0) : (run.seen.flashes.empty() ? 0.0 : run.seen.flashes[0]);
    std::string offsets;
    bool within = true;
    for (size_t i = 0, b = 0; i < flashes && i < run.seen.flashes.size(); ++i) {
        const bool withBeep = made.flashes[i].beep && param.soundDevice && b < beeps.size();
        const double due = withBeep ? heardAt(b++) : anchorAt + made.flashes[i].time - anchorTime;
        const double offset = run.seen.flashes[i] - due;
        char text[80];
        std::snprintf(text, sizeof text, " %+.1f%s (+-%.1f, frame %.1f)", offset * 1000.0,
                      withBeep ? "" : "*", run.seen.flashSpread[i] * 1000.0, spans[i] * 1000.0);
        offsets += text;
        EXPECT_GE(spans[i], 0.0) << "flash " << i << ": no frame lines around its picture";
        if (std::abs(offset) > kLimit + kPresent)
            within = false;
    }
    // A title card (a flash longer than the others) is seen its whole length, within a frame or
    // two: it may show from one present and end at another.
    const double frame = MedianFrame(run.result.log);
    std::string cards;
    for (size_t i = 0; i < flashes && i < run.seen.flashes.size(); ++i) {
        if (made.flashes[i].length <= 0.5)
            continue;
        const auto dark = std::lower_bound(run.seen.darks.begin(), run.seen.darks.end(), run.seen.flashes[i]);
        const double shown = dark == run.seen.darks.end() ? -1.0 : *dark - run.seen.flashes[i];
        cards += " " + std::to_string(shown);
        EXPECT_NEAR(shown, made.flashes[i].length, 2.0 * frame + 0.005)
            << "the title card " << i << " is seen " << shown << " s; frames of " << frame << " s";
    }
    // The movie ends with the later stream's end, on its clock.
    double endedAt = -1.0;
    for (const std::string& line : run.result.Lines("movie end ")) {
        const size_t at = line.find(" clock ");
        if (at != std::string::npos)
            std::sscanf(line.c_str() + at, " clock %lf", &endedAt);
    }
    std::printf(
        "%s: picture minus sound (* minus its time on the clock), ms:%s;%s%s ended at %.3f (streams end at "
        "%.3f)\n",
        param.name, offsets.c_str(), cards.empty() ? "" : " title card seen", cards.c_str(), endedAt,
        made.End());
    EXPECT_NEAR(endedAt, made.End(), 0.1) << "the movie's clock at its end";
    std::string pictures; // the first pictures taken, with the clock each was taken for
    bool playing = false;
    for (const std::string& line : run.result.log) {
        playing = playing || line.rfind("movie play ", 0) == 0;
        if (playing && pictures.size() < 3000 &&
            (line.rfind("movie ", 0) == 0 || line.rfind("frame ", 0) == 0))
            pictures += line + "\n";
    }
    ASSERT_EQ(beeps.size(), beeping.size()) << times;
    ASSERT_EQ(run.seen.flashes.size(), flashes) << times;
    EXPECT_TRUE(within) << "picture minus sound, ms:" << offsets << "\n" << pictures;
}

INSTANTIATE_TEST_SUITE_P(Movies, MovieSyncScenario, ::testing::ValuesIn(yf::test::SyncMovies()),
                         [](const ::testing::TestParamInfo<yf::test::SyncMovie>& info) {
                             return yf::test::SyncMovieTestName(info.param);
                         });

// The script holds the program's main thread 0.3 s in the middle of a movie of an unbroken tone:
// the sound heard goes on through it without a gap.
TEST(MovieStallScenario, AStalledProgramLeavesNoGapInTheSoundHeard) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "not measured under ThreadSanitizer";
#endif
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb here";
    yf::test::TempDir dir;
    const WindowRun run =
        PlayInAWindow(server, dir, "tone.mpg", yf::test::ReadWholeFile(yf::test::BuiltFlashMovie("tone.mpg")),
                      "yfWait(1.5)\n"
                      "local from = clock()\n"
                      "while clock() - from < 0.3 do end\n");
    ASSERT_NO_FATAL_FAILURE(ExpectAPlainRun(run, "tone.mpg", true, true));
    // The stall: two pictures taken 0.3 s apart or more on the program's clock (a picture is due
    // every 40 ms).
    double lastTaken = -1.0, longest = 0.0;
    for (const std::string& line : run.result.Lines("movie picture ")) {
        const size_t at = line.find(" since ");
        double since = 0.0;
        if (at == std::string::npos || std::sscanf(line.c_str() + at, " since %lf", &since) != 1)
            continue;
        if (lastTaken >= 0.0)
            longest = std::max(longest, since - lastTaken);
        lastTaken = since;
    }
    EXPECT_GE(longest, 0.28) << "the script's stall did not hold the frames";
    // From the tone's first loud sample to its last, no stretch of quiet longer than 3 ms (a 440 Hz
    // tone passes through 0 for a sample or two).
    const std::vector<int16_t>& s = run.wave.first;
    size_t first = 0, last = s.size();
    while (first < s.size() && std::abs(s[first]) < 1000)
        ++first;
    while (last > first && std::abs(s[last - 1]) < 1000)
        --last;
    ASSERT_GT(last - first, static_cast<size_t>(4.5 * run.wave.rate)) << "the tone heard is short";
    size_t quiet = 0, longestQuiet = 0, quietAt = 0;
    for (size_t k = first; k < last; ++k) {
        quiet = std::abs(s[k]) < 200 ? quiet + 1 : 0;
        if (quiet > longestQuiet) {
            longestQuiet = quiet;
            quietAt = k;
        }
    }
    EXPECT_LE(longestQuiet, run.wave.rate * 3 / 1000)
        << "a gap of " << longestQuiet * 1000.0 / run.wave.rate << " ms in the sound, ending "
        << static_cast<double>(quietAt - first) / run.wave.rate << " s into the tone";
}

} // namespace
