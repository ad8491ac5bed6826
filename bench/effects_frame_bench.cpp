// The 40-character battle scene of the character benchmark with 2,000 live particles besides: four
// smoke columns of the demo's smoke text on the map, each emitting 125 particles a second that
// live four seconds, started four seconds before the first frame so that they stand at their
// steady 500 each. Measured as the frame benchmarks measure (CPU time of the frame move and render
// submission on the recording device; a full frame on OpenGL against the plain OpenGL loop), and
// the demo movie (512 x 256) decoded on its worker while that scene runs on OpenGL: the pictures
// decoded per second of wall time must stay above the movie's 30. Run from the build folder after
// the demo data is built.
// bench-links: yf_runtime yf_platform
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "character_scene.h"
#include "platform/codec/movie_decoder.h"
#include "platform/text/sjis.h"
#include "world/effects/particle_effect.h"
#include "world/map/landscape.h"
#include "world/movie/movie_texture_renderer.h"

namespace {

using namespace framebench;

constexpr int kColumns = 4;
constexpr int kLiveEach = 500;

// The demo's smoke text with a steady flow: 125 particles a second, four seconds each.
std::string SmokeText(const std::string& game) {
    std::ifstream in(game + "/data/particle/smoke.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Later lines win over the file's own.
    return text + yf::platform::Sjis("\n総パーティクル数 1000000\n時間あたり射出数 125\n寿命 4\n");
}

class EffectsScene : public CharacterScene {
public:
    EffectsScene(gfx::Device* device, const std::string& game) : CharacterScene(device, game) {
        if (!m_ready)
            return;
        m_ready = false;
        const std::string text = SmokeText(game);
        const auto start = static_cast<float>(m_engine->GetMotionTime() - 4.0);
        for (int i = 0; i < kColumns; ++i) {
            auto effect = CreateParticleEffect(text, -90.0f + 60.0f * static_cast<float>(i), 15.0f,
                                               -20.0f + 25.0f * static_cast<float>(i % 2), 180.0f);
            if (!effect)
                return;
            effect->Start(start); // four seconds ago: the first frame catches up to the steady flow
            effect->GetNode()->m_matLocal = math::MatrixTranslation(
                -90.0f + 60.0f * static_cast<float>(i), 15.0f, -20.0f + 25.0f * static_cast<float>(i % 2));
            if (m_engine->m_pLandscape->AddEffect(effect.get()) != 1)
                return;
            m_effects.push_back(effect.release());
        }
        FrameMoveAndRender();
        m_ready = LiveParticles() >= kColumns * kLiveEach * 9 / 10;
    }
    int32_t LiveParticles() const {
        int32_t live = 0;
        for (const YFFixedStepParticleEffect* effect : m_effects)
            live += effect->m_emitter.CountLiveParticles();
        return live;
    }

private:
    std::vector<YFFixedStepParticleEffect*> m_effects; // kept by the map
};

std::unique_ptr<BattleMapScene> MakeScene(gfx::Device* device, const std::string& game) {
    return std::make_unique<EffectsScene>(device, game);
}

double Fastest(const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

void BM_Effects_FrameMoveAndSubmit_Recording(benchmark::State& state) {
    FrameMoveAndSubmitOnRecording(state, MakeScene);
}
BENCHMARK(BM_Effects_FrameMoveAndSubmit_Recording)->Unit(benchmark::kMicrosecond);

void BM_Effects_FullFrame_OpenGL(benchmark::State& state) {
    FullFrameOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_Effects_FullFrame_OpenGL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

void BM_Effects_FullFrame_BareOpenGL(benchmark::State& state) {
    FullFrameOnBareOpenGL(state, MakeScene);
}
BENCHMARK(BM_Effects_FullFrame_BareOpenGL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// Both frames in turns in one process: the ratio of this machine's moment, not of two moments.
void BM_Effects_FullFrame_Paired(benchmark::State& state) {
    FullFramePairedOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_Effects_FullFrame_Paired)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

// Full frames of the scene on OpenGL while the demo movie decodes on its worker; each frame takes
// every decoded picture and copies the newest into the movie textures, as the movie layer does,
// and the movie starts over at its end. Counter: pictures decoded per second of wall time.
void BM_Movie_DecodeWhileSceneRuns_OpenGL(benchmark::State& state) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return;
    }
    std::unique_ptr<gfx::System> system;
    std::unique_ptr<gfx::GlWindow> window = MakeWindow(state, system);
    if (!window)
        return;
    std::unique_ptr<gfx::Device> device = MakeDevice(state, *system, *window);
    if (!device)
        return;
    const std::string movie = game + "/data/movie/opening.mpg";
    int64_t decoded = 0;
    double seconds = 0.0;
    {
        std::unique_ptr<BattleMapScene> scene = MakeScene(device.get(), game);
        if (!scene->Ready()) {
            state.SkipWithError("the battle scene did not load");
            return;
        }
        YFMovieTextureRenderer renderer;
        renderer.SetDevice(device.get());
        std::unique_ptr<yf::codec::MovieDecoder> decoder = yf::codec::MovieDecoder::Open(movie, nullptr);
        if (!decoder || renderer.SetMediaType(decoder->Width(), decoder->Height()) != gfx::kOk ||
            !decoder->Start()) {
            state.SkipWithError("the demo movie cannot be decoded");
            return;
        }
        yf::codec::MovieFrame frame;
        std::vector<uint8_t> pcm(65536);
        const auto began = std::chrono::steady_clock::now();
        for (auto _ : state) {
            scene->FrameMoveAndRender();
            device->Present();
            scene->Engine()->MarkFrameStart();
            if (decoder->TakeFrame(1e9, &frame))
                renderer.DoRenderSample(frame);
            while (decoder->ReadAudio(pcm.data(), pcm.size()) > 0) {
            }
            if (decoder->VideoFinished()) {
                decoded += decoder->DecodedFrames();
                decoder = yf::codec::MovieDecoder::Open(movie, nullptr);
                if (!decoder || !decoder->Start()) {
                    state.SkipWithError("the demo movie cannot be decoded again");
                    return;
                }
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        decoded += decoder->DecodedFrames();
    }
    state.counters["decoded_fps"] = seconds > 0.0 ? static_cast<double>(decoded) / seconds : 0.0;
}
BENCHMARK(BM_Movie_DecodeWhileSceneRuns_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

} // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, "BM_Effects_FrameMoveAndSubmit_Recording",
                          "BM_Effects_FullFrame_OpenGL", "BM_Effects_FullFrame_BareOpenGL",
                          "BM_Effects_FullFrame_Paired");
}
