#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "anim_fixtures.h"
#include "engine/model/height_map.h"
#include "world/map/height_grid.h"

namespace yf::test {
namespace {

YFHeightTriangle Tri(float ax, float az, float ah, float bx, float bz, float bh, float cx, float cz,
                     float ch) {
    const float a[3] = {ax, az, ah}, b[3] = {bx, bz, bh}, c[3] = {cx, cz, ch};
    return YFHeightTriangle(a, b, c);
}

// The triangle of the examples: a = (0, 0, 0), b = (10, 0, 0), c = (0, 10, 10), height = z.
YFHeightTriangle Example() {
    return Tri(0, 0, 0, 10, 0, 0, 0, 10, 10);
}
YFHeightTriangle ExampleOtherWinding() {
    return Tri(0, 0, 0, 0, 10, 10, 10, 0, 0);
}

std::unique_ptr<YFHeightMap> MapOf(std::vector<YFHeightTriangle> triangles) {
    auto map = std::make_unique<YFHeightMap>();
    map->SetTriangles(std::move(triangles));
    return map;
}

TEST(HeightMap, DefaultsAndNoTriangles) {
    YFHeightMap map;
    EXPECT_EQ(map.m_searchRadiusX, 15.0f);
    EXPECT_EQ(map.m_searchRadiusZ, 15.0f);
    EXPECT_EQ(map.m_scale, 1.0f);
    float h = 42.0f;
    for (float x : {0.0f, 5.0f, -100.0f})
        EXPECT_FALSE(map.GetHeight(x, x, h));
    EXPECT_EQ(h, 42.0f);
    EXPECT_FALSE(map.CollectTrianglesNear(0, 0));
}

TEST(HeightMap, ExampleHeightsInEitherWinding) {
    struct Case {
        float x, z;
        bool inside;
        float height;
    };
    const Case cases[] = {
        {2, 2, true, 2}, {5, 5, true, 5},      {6, 6, false, 0},  // the examples
        {0, 0, true, 0}, {5, 0, true, 0},      {0, 10, true, 10}, // corners and edges count as inside
        {1, 9, true, 9}, {-0.5f, 1, false, 0}, {3, -0.01f, false, 0},
    };
    for (auto make : {Example, ExampleOtherWinding}) {
        auto map = MapOf({make()});
        for (const Case& c : cases) {
            float h = -99.0f;
            EXPECT_EQ(map->GetHeight(c.x, c.z, h), c.inside) << c.x << "," << c.z;
            EXPECT_FLOAT_EQ(h, c.inside ? c.height : -99.0f) << c.x << "," << c.z;
        }
    }
}

TEST(HeightMap, HighestGroundAroundTakesTheHighestOfFourSamples) {
    // The example triangle (height = z) and a flat one below the ground far away.
    auto map = MapOf({Example(), Tri(100, 100, -5, 120, 100, -5, 100, 120, -5)});
    const struct {
        float x, z, highest;
    } cases[] = {
        {5, 4, 7},      // samples at z 1, 1, 7 and one off the triangle (0)
        {3, 3, 6},      // samples on a corner and an edge count
        {-10, -10, 0},  // all off the ground
        {106, 106, -5}, // all on the low ground: not lifted to 0
        {101, 106, 0},  // one sample off the low ground counts 0
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(map->HighestGroundAround(c.x, c.z), c.highest) << c.x << "," << c.z;
}

TEST(HeightMap, FirstFoundTriangleThatHoldsThePointWins) {
    // Two overlapping triangles with the same centroid x; the index keeps their order.
    auto map = MapOf({Tri(0, 0, 1, 10, 0, 1, 0, 10, 1), Tri(0, 0, 2, 10, 0, 2, 0, 10, 2)});
    float h = 0;
    ASSERT_TRUE(map->GetHeight(2, 2, h));
    EXPECT_EQ(h, 1.0f);
}

TEST(HeightMap, TriangleWithFarCentroidIsNotTried) {
    // Holds (1, 1), but its centroid (20, 20) is 19 away along both axes.
    auto map = MapOf({Tri(0, 0, 7, 60, 0, 7, 0, 60, 7)});
    float h = 0;
    EXPECT_FALSE(map->GetHeight(1, 1, h));
    EXPECT_TRUE(map->GetHeight(10, 10, h)); // within 15 of the centroid
    EXPECT_EQ(h, 7.0f);

    map->m_searchRadiusX = map->m_searchRadiusZ = 20.0f;
    EXPECT_TRUE(map->GetHeight(1, 1, h));
    // Only the z window misses: centroid x within reach, z not.
    auto tall = MapOf({Tri(0, 0, 3, 3, 0, 3, 0, 60, 3)});
    EXPECT_FALSE(tall->GetHeight(0.5f, 1.0f, h));
}

TEST(HeightMap, ScaleAndOffsets) {
    auto map = MapOf({Tri(0, 0, 3, 10, 0, 3, 0, 10, 3)});
    map->m_scale = 2.0f;
    map->m_offsetHeight = 5.0f;
    float h = 0;
    ASSERT_TRUE(map->GetHeight(4, 4, h)); // local (2, 2)
    EXPECT_EQ(h, 11.0f);
    EXPECT_FALSE(map->GetHeight(12, 12, h)); // local (6, 6) is outside

    auto shifted = MapOf({Example()});
    shifted->m_offsetX = 100.0f;
    shifted->m_offsetZ = -50.0f;
    ASSERT_TRUE(shifted->GetHeight(102, -48, h));
    EXPECT_FLOAT_EQ(h, 2.0f);
    EXPECT_FALSE(shifted->GetHeight(2, 2, h));
}

TEST(HeightMap, DegenerateTriangleHoldsNoPoint) {
    auto map = MapOf({Tri(0, 0, 1, 5, 0, 2, 10, 0, 3), Tri(3, 3, 1, 3, 3, 1, 3, 3, 1)});
    float h = -1.0f;
    for (auto [x, z] : {std::pair{5.0f, 0.0f}, {5.0f, 1.0f}, {0.0f, 0.0f}, {3.0f, 3.0f}, {10.0f, 0.0f}})
        EXPECT_FALSE(map->GetHeight(x, z, h)) << x << "," << z;
    EXPECT_EQ(h, -1.0f);
}

TEST(HeightMap, TriangleOfLessThanOneUnitOfDoubledAreaGivesFiniteHeights) {
    // Doubled area 0.9999, whose integer part is 0. A point just beyond corner c, within the edge
    // tolerance, passes the tests; dividing by the integer part would make its height infinite.
    const YFHeightTriangle small = Tri(0, 0, 0, 1, 0, 0, 0, 0.9999f, 1);
    float v = -1;
    ASSERT_TRUE(YFHeightMap::PointInTriangle(-0.0001f, 1.00005f, small.m_a, small.m_b, small.m_c, v));
    EXPECT_FLOAT_EQ(v, 1.0f);
    auto map = MapOf({small});
    float h = -1;
    ASSERT_TRUE(map->GetHeight(-0.0001f, 1.00005f, h));
    EXPECT_FLOAT_EQ(h, 1.0f);

    // Around every corner: an answer is finite and between the vertices' heights.
    int answered = 0;
    for (const float* corner : {small.m_a, small.m_b, small.m_c}) {
        for (int i = -30; i <= 30; ++i) {
            for (int j = -30; j <= 30; ++j) {
                const float x = corner[0] + i * 1e-5f, z = corner[1] + j * 1e-5f;
                if (!YFHeightMap::PointInTriangle(x, z, small.m_a, small.m_b, small.m_c, v))
                    continue;
                ++answered;
                ASSERT_TRUE(std::isfinite(v)) << x << "," << z;
                ASSERT_GE(v, 0.0f);
                ASSERT_LE(v, 1.0f);
            }
        }
    }
    EXPECT_GT(answered, 0);

    // A sliver without area at all holds nothing, however the point lies.
    const YFHeightTriangle sliver = Tri(0, 0, 0, 1e-3f, 0, 5, 2e-3f, 0, 9);
    v = -1;
    EXPECT_FALSE(YFHeightMap::PointInTriangle(1e-3f, 0, sliver.m_a, sliver.m_b, sliver.m_c, v));
    EXPECT_EQ(v, -1.0f);
}

TEST(HeightMap, CacheKeepsTheLastTenAnswersOfABucket) {
    // A large flat triangle and eleven points inside it with one key: 17 (1 + 7k) + 7 (1 - 17k) = 24.
    auto map = MapOf({Tri(-5000, -5000, 1, 15000, -5000, 1, -5000, 15000, 1)});
    map->m_searchRadiusX = map->m_searchRadiusZ = 20000.0f;
    std::vector<std::pair<float, float>> points;
    for (int k = 0; k <= 10; ++k)
        points.emplace_back(1.0f + 7 * k, 1.0f - 17 * k);
    float h = 0;
    for (auto [x, z] : points)
        ASSERT_TRUE(map->GetHeight(x, z, h));
    EXPECT_EQ(map->GetCachedCount(points[0].first, points[0].second), 10);

    // A cached answer does not search (the found list stays as the last search left it).
    auto searched = [&](std::pair<float, float> p) {
        map->CollectTrianglesNear(-1e6f, -1e6f); // empties the found list
        EXPECT_EQ(map->GetCollectedCount(), 0);
        float v = 0;
        EXPECT_TRUE(map->GetHeight(p.first, p.second, v));
        return map->GetCollectedCount() != 0;
    };
    EXPECT_FALSE(searched(points[10]));
    EXPECT_FALSE(searched(points[1])) << "still among the last ten";
    EXPECT_TRUE(searched(points[0])) << "the oldest answer was dropped";
    // Storing it again dropped the then oldest one.
    EXPECT_TRUE(searched(points[1]));
    EXPECT_EQ(map->GetCachedCount(points[0].first, points[0].second), 10);
}

TEST(HeightMap, CacheBuckets) {
    EXPECT_EQ(YFHeightMap::CacheBucketOf(1.0f, 1.0f), 24);   // 17 + 7
    EXPECT_EQ(YFHeightMap::CacheBucketOf(-1.0f, -1.0f), 24); // |-24|
    EXPECT_EQ(YFHeightMap::CacheBucketOf(0.9f, 0.0f), 15);   // 15.3 truncated
    EXPECT_EQ(YFHeightMap::CacheBucketOf(-0.9f, 0.0f), 15);  // towards zero
    EXPECT_EQ(YFHeightMap::CacheBucketOf(64.0f, 2.0f), 78);  // 1102 mod 1024
    EXPECT_EQ(YFHeightMap::CacheBucketOf(1e30f, 0.0f), 0);   // no 32-bit integer
    EXPECT_EQ(YFHeightMap::CacheBucketOf(std::nanf(""), 0.0f), 0);
}

TEST(HeightMap, CollectedTriangles) {
    auto map = MapOf({Example(), Tri(100, 100, 0, 110, 100, 0, 100, 110, 0)});
    ASSERT_TRUE(map->CollectTrianglesNear(3, 3));
    ASSERT_EQ(map->GetCollectedCount(), 1);
    float v[9];
    ASSERT_TRUE(map->GetCollectedTriangle(0, v));
    const float expected[9] = {0, 0, 0, 10, 0, 0, 0, 10, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(v[i], expected[i]);
    EXPECT_FALSE(map->GetCollectedTriangle(1, v));
    EXPECT_FALSE(map->GetCollectedTriangle(-1, v));
    EXPECT_FALSE(map->CollectTrianglesNear(50, 50));
    EXPECT_FALSE(map->GetCollectedTriangle(0, v));
}

TEST(HeightMap, BrokenNumbersAnswerFalse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A triangle with a NaN vertex among good ones: sorting and searching stay sound.
    auto map = MapOf({Tri(nan, 0, 0, 1, 0, 0, 0, 1, 0), Example(), Tri(5, 5, inf, 9, 5, inf, 5, 9, inf)});
    float h = -1;
    EXPECT_FALSE(map->GetHeight(nan, 2, h));
    EXPECT_FALSE(map->GetHeight(2, inf, h));
    EXPECT_FALSE(map->GetHeight(6, 6, h)) << "the infinite triangle gives no height";
    EXPECT_EQ(h, -1.0f);
    ASSERT_TRUE(map->GetHeight(2, 2, h));
    EXPECT_FLOAT_EQ(h, 2.0f);

    map->m_scale = 0.0f;
    EXPECT_FALSE(map->GetHeight(3, 3, h));
}

TEST(HeightMap, RecordLayoutAndRoundTrip) {
    auto map = MapOf({Example(), Tri(1, 2, 3, 4, 5, 6, 7, 8, 9)});
    map->m_name = "landscape";
    map->m_searchRadiusX = 20.0f;
    map->m_searchRadiusZ = 25.0f;
    map->m_scale = 2.0f;
    map->m_offsetX = -1.0f;
    map->m_offsetZ = -2.0f;
    map->m_offsetHeight = 0.5f;

    ByteBuilder expected;
    expected.Str("YF3DHEIGHTMAP").I32(2);
    for (float f : {0, 0, 0, 10, 0, 0, 0, 10, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        expected.F32(f);
    expected.Str("landscape").F32(20).F32(25).F32(2).F32(-1).F32(-2).F32(0.5f);
    const auto bytes = StoreRecord(*map);
    EXPECT_EQ(bytes, expected.Bytes());

    YFHeightMap loaded;
    ASSERT_TRUE(LoadsCleanly(bytes, loaded));
    EXPECT_EQ(loaded.m_name, "landscape");
    EXPECT_EQ(loaded.m_searchRadiusX, 20.0f);
    EXPECT_EQ(loaded.m_searchRadiusZ, 25.0f);
    EXPECT_EQ(loaded.m_scale, 2.0f);
    EXPECT_EQ(loaded.m_offsetX, -1.0f);
    EXPECT_EQ(loaded.m_offsetZ, -2.0f);
    EXPECT_EQ(loaded.m_offsetHeight, 0.5f);
    ASSERT_EQ(loaded.GetTriangles().size(), 2u);
    EXPECT_FLOAT_EQ(loaded.GetTriangles()[1].m_centroidX, 4.0f); // computed on reading
    EXPECT_FLOAT_EQ(loaded.GetTriangles()[1].m_centroidZ, 5.0f);
    float h = 0;
    ASSERT_TRUE(loaded.GetHeight(3, 2, h)); // local (2, 2)
    EXPECT_FLOAT_EQ(h, 2.0f * 2.0f + 0.5f);
    EXPECT_EQ(StoreRecord(loaded), bytes);

    // As the render object reads it: a nullable object.
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive archive(stream);
        archive.WriteObject(map.get());
    }
    MemoryFile in = MemoryFile::ForReading(out.Bytes());
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    YFHeightMap viaObject;
    bool isNull = true;
    EXPECT_EQ(archive.ReadObject(&viaObject, &isNull), 1);
    EXPECT_FALSE(isNull);
    EXPECT_EQ(viaObject.GetTriangles().size(), 2u);
}

TEST(HeightMap, ReadingReplacesTheGroundAndItsCachedAnswers) {
    YFHeightMap map;
    ASSERT_TRUE(LoadsCleanly(StoreRecord(*MapOf({Example()})), map));
    float h = 0;
    ASSERT_TRUE(map.GetHeight(2, 2, h));
    EXPECT_FLOAT_EQ(h, 2.0f);
    ASSERT_TRUE(LoadsCleanly(StoreRecord(*MapOf({Tri(0, 0, 7, 10, 0, 7, 0, 10, 7)})), map));
    ASSERT_TRUE(map.GetHeight(2, 2, h));
    EXPECT_EQ(h, 7.0f);
}

TEST(HeightMap, CutShortRecordThrows) {
    const auto bytes = StoreRecord(*MapOf({Example(), Example()}));
    for (size_t n = 0; n < bytes.size(); ++n) {
        YFHeightMap map;
        EXPECT_FALSE(LoadsCleanly(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), map))
            << "cut at " << n;
        float h;
        map.GetHeight(2, 2, h); // the half-read map stays safe to ask
    }
    // A count far beyond the data ends at the end of the data.
    ByteBuilder huge;
    huge.Str("YF3DHEIGHTMAP").I32(0x7FFFFFFF).F32(0);
    YFHeightMap map;
    EXPECT_FALSE(LoadsCleanly(huge.Bytes(), map));
}

TEST(HeightGrid, BuildsTwoTrianglesPerCellThatCoverTheGrid) {
    // The battle map: 32 x 32 cells of 15 from -240, heights on a plane h = 0.1 x + 0.2 z + 3.
    HeightGrid grid;
    grid.columns = grid.rows = 32;
    grid.cellSize = 15.0f;
    grid.originX = grid.originZ = -240.0f;
    for (int row = 0; row <= 32; ++row)
        for (int col = 0; col <= 32; ++col)
            grid.heights.push_back(0.1f * (-240 + col * 15) + 0.2f * (-240 + row * 15) + 3);
    std::string error;
    auto map = BuildHeightMapFromGrid(grid, "landscape", &error);
    ASSERT_NE(map, nullptr) << error;
    EXPECT_EQ(map->m_name, "landscape");
    EXPECT_EQ(map->GetTriangles().size(), 32u * 32u * 2u);
    for (float x = -240; x <= 240; x += 7.3f) {
        for (float z = -240; z <= 240; z += 5.9f) {
            float h = 0;
            ASSERT_TRUE(map->GetHeight(x, z, h)) << x << "," << z;
            ASSERT_NEAR(h, 0.1f * x + 0.2f * z + 3, 1e-3f) << x << "," << z;
        }
    }
    float h = 0;
    EXPECT_TRUE(map->GetHeight(240, 240, h));
    EXPECT_FALSE(map->GetHeight(241, 0, h));

    // Written and read back, it answers the same.
    YFHeightMap loaded;
    ASSERT_TRUE(LoadsCleanly(StoreRecord(*map), loaded));
    ASSERT_TRUE(loaded.GetHeight(-17.5f, 33.25f, h));
    EXPECT_NEAR(h, 0.1f * -17.5f + 0.2f * 33.25f + 3, 1e-3f);
}

TEST(HeightGrid, LargeCellsWidenTheSearch) {
    HeightGrid grid;
    grid.columns = grid.rows = 2;
    grid.cellSize = 100.0f;
    grid.heights.assign(9, 4.0f);
    auto map = BuildHeightMapFromGrid(grid, "g");
    ASSERT_NE(map, nullptr);
    float h = 0;
    for (float p : {0.5f, 99.5f, 100.0f, 150.0f, 199.5f})
        EXPECT_TRUE(map->GetHeight(p, 200.0f - p, h)) << p;
}

TEST(HeightGrid, RefusesBadGrids) {
    auto valid = [] {
        HeightGrid g;
        g.columns = 2;
        g.rows = 1;
        g.cellSize = 1.0f;
        g.heights.assign(6, 0.0f);
        return g;
    };
    struct Case {
        const char* what;
        void (*spoil)(HeightGrid&);
    };
    const Case cases[] = {
        {"no cells", [](HeightGrid& g) { g.columns = 0; }},
        {"negative rows", [](HeightGrid& g) { g.rows = -1; }},
        {"too many cells", [](HeightGrid& g) { g.columns = g.rows = 5000; }},
        {"zero cell size", [](HeightGrid& g) { g.cellSize = 0; }},
        {"NaN cell size", [](HeightGrid& g) { g.cellSize = std::nanf(""); }},
        {"too few heights", [](HeightGrid& g) { g.heights.pop_back(); }},
        {"infinite height", [](HeightGrid& g) { g.heights[3] = std::numeric_limits<float>::infinity(); }},
        {"NaN origin", [](HeightGrid& g) { g.originZ = std::nanf(""); }},
    };
    ASSERT_NE(BuildHeightMapFromGrid(valid(), "g"), nullptr);
    for (const Case& c : cases) {
        HeightGrid g = valid();
        c.spoil(g);
        std::string error;
        EXPECT_EQ(BuildHeightMapFromGrid(g, "g", &error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
} // namespace yf::test
