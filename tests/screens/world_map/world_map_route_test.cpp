// The route strips' geometry: strip lengths to middle segments and triangles, where the strip
// begins and ends, its width, and the pulse of its alpha over the game time.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/world_map_route.h"

namespace {

using yf::math::Vector3;
using MapRoute = YFQmWorldMapRoute;

TEST(WorldMapRouteTest, StripLengthsGiveSegmentsAndTriangles) {
    const struct {
        float length;
        int32_t segments;
    } cases[] = {{20.0f, 0}, {32.0f, 0}, {32.5f, 1}, {40.0f, 1},  {47.0f, 2},
                 {47.5f, 2}, {62.0f, 3}, {62.5f, 3}, {400.0f, 25}};
    for (const auto& c : cases) {
        const MapRoute::Shape shape =
            MapRoute::MakeShape(Vector3(5.0f, 0.0f, 5.0f), Vector3(5.0f, 0.0f, 5.0f + c.length));
        EXPECT_NEAR(shape.length, c.length, 1e-4) << c.length;
        EXPECT_EQ(shape.segments, c.segments) << c.length;
        std::vector<yf::LitVertex> vertices;
        std::vector<Vector3> centres;
        MapRoute::WriteTriangles(shape, 0xFFFFFFFF, &vertices, &centres);
        EXPECT_EQ(vertices.size(), static_cast<size_t>(2 * c.segments + 4) * 3) << c.length;
        EXPECT_EQ(centres.size(), static_cast<size_t>(2 * c.segments + 4)) << c.length;
    }
}

TEST(WorldMapRouteTest, TheStripRunsFromSixUnitsAfterTheStartToSixBeforeTheEnd) {
    // Along +x: the side is (0, 0, -1); a length of 40 gives one middle segment of 8.
    const MapRoute::Shape shape = MapRoute::MakeShape(Vector3(0.0f, 2.0f, 0.0f), Vector3(40.0f, 2.0f, 0.0f));
    EXPECT_EQ(shape.side.x, 0.0f);
    EXPECT_EQ(shape.side.z, -1.0f);
    std::vector<yf::LitVertex> v;
    std::vector<Vector3> centres;
    MapRoute::WriteTriangles(shape, 0x80FFFFFF, &v, &centres);
    ASSERT_EQ(v.size(), 18u);
    float minX = 1e9f, maxX = -1e9f, maxHalfWidth = 0.0f;
    for (const yf::LitVertex& vertex : v) {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        maxHalfWidth = std::max(maxHalfWidth, std::fabs(vertex.z));
        EXPECT_EQ(vertex.y, 2.0f); // flat at the points' height
        EXPECT_EQ(vertex.ny, 1.0f);
        EXPECT_EQ(vertex.diffuse, 0x80FFFFFFu);
    }
    EXPECT_FLOAT_EQ(minX, 6.0f);
    EXPECT_FLOAT_EQ(maxX, 34.0f);
    EXPECT_FLOAT_EQ(maxHalfWidth, 7.0f);
    // Start piece: A = S + 16d + 5s at (0.5, 0); the middle segment from 16 to 24; the end piece
    // from 24 to 34 at u 0.5..1.
    EXPECT_FLOAT_EQ(v[0].x, 16.0f);
    EXPECT_FLOAT_EQ(v[0].z, -5.0f);
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[6].x, 24.0f); // middle A = P(1) + 7s
    EXPECT_FLOAT_EQ(v[6].z, -7.0f);
    EXPECT_FLOAT_EQ(v[12].x, 34.0f); // end A = P(n) + 10d + 5s
    EXPECT_EQ(v[12].u, 1.0f);
    // The second triangle of a quad is (D, A, C).
    EXPECT_FLOAT_EQ(v[3].x, 16.0f);
    EXPECT_FLOAT_EQ(v[3].z, 5.0f);
    EXPECT_FLOAT_EQ(centres[0].x, (16.0f + 6.0f + 6.0f) / 3.0f);
}

TEST(WorldMapRouteTest, AShortStripRunsPastItsEndAndEqualPointsMoveApart) {
    const MapRoute::Shape shortOne = MapRoute::MakeShape(Vector3(), Vector3(0.0f, 0.0f, 20.0f));
    std::vector<yf::LitVertex> v;
    std::vector<Vector3> centres;
    MapRoute::WriteTriangles(shortOne, 0xFFFFFFFF, &v, &centres);
    float maxZ = 0.0f;
    for (const yf::LitVertex& vertex : v)
        maxZ = std::max(maxZ, vertex.z);
    EXPECT_FLOAT_EQ(maxZ, 26.0f); // 6 units past the end point

    const MapRoute::Shape same = MapRoute::MakeShape(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(same.length, std::sqrt(300.0f), 1e-4);
    EXPECT_EQ(same.segments, 0);
    EXPECT_NEAR(same.direction.x, 1.0f / std::sqrt(3.0f), 1e-6);
}

TEST(WorldMapRouteTest, TheAlphaPulsesEveryTwoSeconds) {
    const struct {
        float time;
        uint32_t alpha;
    } cases[] = {{0.0f, 127}, {0.5f, 191}, {1.0f, 255},   {1.5f, 191},
                 {2.0f, 127}, {3.0f, 255}, {100.25f, 159}};
    for (const auto& c : cases)
        EXPECT_EQ(MapRoute::PulseAlpha(c.time), c.alpha) << c.time;
}

} // namespace
