#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "io/binary_archive.h"

// One triangle of the ground, in the height map's local frame. Each vertex is (x, z, height);
// the centroid is not stored in the file but computed when the triangle is read.
class YFHeightTriangle : public YFSerializable {
public:
    YFHeightTriangle() = default;
    YFHeightTriangle(const float a[3], const float b[3], const float c[3]);

    // The three vertices as 12-byte blocks; loading also computes the centroid.
    int32_t Serialize(YFBinaryArchive& archive) override;
    void ComputeCentroid();

    float m_a[3] = {0.0f, 0.0f, 0.0f};
    float m_b[3] = {0.0f, 0.0f, 0.0f};
    float m_c[3] = {0.0f, 0.0f, 0.0f};
    float m_centroidX = 0.0f;
    float m_centroidZ = 0.0f;
};

// The walkable ground of a map (record "YF3DHEIGHTMAP", held by its render object): triangles in
// a local frame that give the world height at a world point (x, z). Queries are frequent, so the
// triangles near a point are found through an index of centroids and answers are cached.
// Queries change the cache and the found-triangle list: main thread only.
class YFHeightMap : public YFSerializable {
public:
    static constexpr int32_t kCacheBuckets = 1024;
    static constexpr int32_t kCacheBucketSize = 10;

    YFHeightMap();
    ~YFHeightMap() override = default;

    // Writes or reads the record by the archive's direction; 1, or -1 when the archive has
    // failed. Reading replaces the triangles, rebuilds the centroid index and forgets the answers
    // cached for the ground it replaces.
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare() {}

    // True with the world height of the ground at world point (x, z); false, height untouched,
    // when no triangle near the point holds it. The first found triangle that holds it wins.
    bool GetHeight(float x, float z, float& height);
    // The highest of four ground samples 3 units around (x, z) on either axis, a sample off the
    // ground counting 0: where a character or an object stands, so that it never sinks into a
    // slope or a step.
    float HighestGroundAround(float x, float z);
    // Fills the found-triangle list with the triangles whose centroid lies within the search
    // radii of world point (x, z); false when the window holds none.
    bool CollectTrianglesNear(float x, float z);
    // The nine vertex floats (local frame) of entry i of the found-triangle list; false when i is
    // not a position of that list.
    bool GetCollectedTriangle(int32_t i, float vertices[9]) const;
    int32_t GetCollectedCount() const { return static_cast<int32_t>(m_foundTriangles.size()); }

    // Whether local point (px, pz) lies in triangle a, b, c (points on an edge or a corner within
    // 0.0001 count, for either winding), and the height there, interpolated. A triangle without
    // area holds no point, and no point gets a height that is not finite.
    static bool PointInTriangle(float px, float pz, const float a[3], const float b[3], const float c[3],
                                float& height);

    // Replaces the triangles and rebuilds the index (builders in code; Serialize does the same).
    void SetTriangles(std::vector<YFHeightTriangle> triangles);
    const std::vector<YFHeightTriangle>& GetTriangles() const { return m_triangles; }
    // The number of answers held in the cache bucket of (x, z); for tests and tools.
    int32_t GetCachedCount(float x, float z) const;
    static int32_t CacheBucketOf(float x, float z);

    std::string m_name;
    float m_searchRadiusX = 15.0f;
    float m_searchRadiusZ = 15.0f;
    float m_scale = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetZ = 0.0f;
    float m_offsetHeight = 0.0f;

private:
    struct CacheEntry {
        float x;
        float z;
        float height;
    };
    // Fixed storage, oldest first; the oldest answer leaves when an eleventh arrives.
    struct CacheBucket {
        std::array<CacheEntry, kCacheBucketSize> entries;
        int32_t count = 0;
    };
    using IndexEntry = std::pair<float, int32_t>; // (centroid coordinate, triangle index)

    bool LookUpCache(float x, float z, float& height) const;
    void StoreInCache(float x, float z, float height);
    void ClearCache();
    void RebuildIndex();

    std::vector<CacheBucket> m_cache;
    std::vector<YFHeightTriangle> m_triangles;
    std::vector<int32_t> m_foundTriangles;
    std::vector<IndexEntry> m_centroidIndex; // by centroid x, ascending
    std::vector<IndexEntry> m_work;          // the x-window by centroid z; reused by every query
};
