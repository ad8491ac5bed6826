// A height map record ("YF3DHEIGHTMAP"), then ground-height queries over the ground it gives.
#include <cstdio>

#include "engine/model/height_map.h"
#include "fuzz_support.h"
#include "io/file_streams.h"
#include "io/game_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/fuzz.hmp", data, size);
    FILE* file = yf::OpenGameFile("data\\fuzz.hmp", "rb");
    if (!file)
        return 0;
    YFHeightMap map;
    bool loaded = false;
    {
        // This block destroys the archive and stream before the file they read from is closed
        // below.
        YFFileInputStream stream(file);
        YFBinaryArchive archive(stream);
        // A YFFileException counts as refused input: loaded stays false and the file is still
        // closed. Any other exception escapes and ends the run.
        try {
            loaded = map.Serialize(archive) > 0;
        } catch (const YFFileException&) {
        }
    }
    std::fclose(file);
    if (!loaded)
        return 0;
    // The corners and centres of the first triangles, in world terms, and the origin.
    const auto& triangles = map.GetTriangles();
    float height = 0.0f;
    map.GetHeight(0.0f, 0.0f, height);
    // Sixteen triangles at four queries each, plus the origin, cap an input at 65 height queries.
    for (size_t i = 0; i < triangles.size() && i < 16; ++i) {
        const YFHeightTriangle& t = triangles[i];
        for (const float* p : {t.m_a, t.m_b, t.m_c}) {
            // Stored coordinates are scaled first, then shifted: with scale 2 and offset 10, a
            // stored 3 becomes 16.
            const float x = p[0] * map.m_scale + map.m_offsetX;
            const float z = p[1] * map.m_scale + map.m_offsetZ;
            map.GetHeight(x, z, height);
        }
        map.GetHeight(t.m_centroidX * map.m_scale + map.m_offsetX,
                      t.m_centroidZ * map.m_scale + map.m_offsetZ, height);
        float vertices[9];
        // Reads back at most four collected triangles after each centroid query, with k kept below
        // the current count.
        for (int32_t k = 0; k < map.GetCollectedCount() && k < 4; ++k)
            map.GetCollectedTriangle(k, vertices);
    }
    return 0;
}
