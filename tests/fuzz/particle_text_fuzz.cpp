// A particle parameter text (the text scripts pass to the particle functions): parsed over the
// defaults, run by a linear emitter for a second and a half of fixed steps, and written as the
// particle tool writes it and parsed again.
#include <string>

#include "fuzz_support.h"
#include "world/effects/particle_emitter.h"
#include "world/effects/particle_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    YFLinearEmitter emitter;
    std::string path, file;
    int32_t blend = 0;
    ParseParticleParams(emitter.m_emit, emitter.m_params[0], path, file, blend, text);
    for (int step = 0; step <= 50; ++step)
        emitter.Update(step * 0.03);
    YFParticleEmitParams emit;
    YFParticleParams params;
    ParseParticleParams(emit, params, path, file, blend,
                        WriteParticleParams(emitter.m_emit, emitter.m_params[0], path, file, blend));
    return 0;
}
