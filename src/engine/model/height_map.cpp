#include "engine/model/height_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr const char* kHeightMapTag = "YF3DHEIGHTMAP";
constexpr float kOneThird = 0.33333334f;
constexpr double kEdgeTolerance = 0.0001;

// Orders coordinates with NaN after every number, so that a damaged triangle cannot break the
// sort or the binary searches of the index.
bool Less(float a, float b) {
    return a < b || (std::isnan(b) && !std::isnan(a));
}

// The cache key: the integer part of x * 17 + z * 7 in extended precision, as a 32-bit integer;
// a value that has no such integer (out of range, NaN) takes the integer's lowest value.
int32_t CacheKey(float x, float z) {
    const long double v = static_cast<long double>(x) * 17.0L + static_cast<long double>(z) * 7.0L;
    if (!(v > -2147483649.0L && v < 2147483648.0L))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

YFHeightTriangle::YFHeightTriangle(const float a[3], const float b[3], const float c[3]) {
    std::copy(a, a + 3, m_a);
    std::copy(b, b + 3, m_b);
    std::copy(c, c + 3, m_c);
    ComputeCentroid();
}

int32_t YFHeightTriangle::Serialize(YFBinaryArchive& archive) {
    archive.SerializeVector3(m_a);
    archive.SerializeVector3(m_b);
    archive.SerializeVector3(m_c);
    if (archive.IsLoading())
        ComputeCentroid();
    return archive.IsFailed() ? -1 : 1;
}

void YFHeightTriangle::ComputeCentroid() {
    m_centroidX = (m_a[0] + m_b[0] + m_c[0]) * kOneThird;
    m_centroidZ = (m_a[1] + m_b[1] + m_c[1]) * kOneThird;
}

YFHeightMap::YFHeightMap() : m_cache(kCacheBuckets) {}

int32_t YFHeightMap::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag(kHeightMapTag);
    if (archive.IsStoring()) {
        int32_t count = static_cast<int32_t>(m_triangles.size());
        archive.SerializeInt(&count);
        for (YFHeightTriangle& triangle : m_triangles)
            triangle.Serialize(archive);
    } else {
        m_triangles.clear();
        m_centroidIndex.clear();
        m_foundTriangles.clear();
        // Answers about the ground being replaced would be wrong for the new one.
        ClearCache();
        int32_t count = 0;
        archive.SerializeInt(&count);
        // One by one: a damaged count runs into the end of the data, it never sizes an allocation.
        for (int32_t i = 0; i < count; ++i) {
            YFHeightTriangle triangle;
            triangle.Serialize(archive);
            m_triangles.push_back(triangle);
        }
    }
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeFloat(&m_searchRadiusX);
    archive.SerializeFloat(&m_searchRadiusZ);
    archive.SerializeFloat(&m_scale);
    archive.SerializeFloat(&m_offsetX);
    archive.SerializeFloat(&m_offsetZ);
    archive.SerializeFloat(&m_offsetHeight);
    if (archive.IsLoading())
        RebuildIndex();
    return archive.IsFailed() ? -1 : 1;
}

void YFHeightMap::SetTriangles(std::vector<YFHeightTriangle> triangles) {
    m_triangles = std::move(triangles);
    for (YFHeightTriangle& triangle : m_triangles)
        triangle.ComputeCentroid();
    m_foundTriangles.clear();
    ClearCache();
    RebuildIndex();
}

void YFHeightMap::RebuildIndex() {
    m_centroidIndex.clear();
    m_centroidIndex.reserve(m_triangles.size());
    for (size_t i = 0; i < m_triangles.size(); ++i)
        m_centroidIndex.emplace_back(m_triangles[i].m_centroidX, static_cast<int32_t>(i));
    std::stable_sort(m_centroidIndex.begin(), m_centroidIndex.end(),
                     [](const IndexEntry& l, const IndexEntry& r) { return Less(l.first, r.first); });
}

bool YFHeightMap::GetHeight(float x, float z, float& height) {
    if (LookUpCache(x, z, height))
        return true;
    if (!CollectTrianglesNear(x, z))
        return false;
    const float px = (x - m_offsetX) / m_scale;
    const float pz = (z - m_offsetZ) / m_scale;
    for (int32_t index : m_foundTriangles) {
        const YFHeightTriangle& t = m_triangles[static_cast<size_t>(index)];
        float local = 0.0f;
        if (!PointInTriangle(px, pz, t.m_a, t.m_b, t.m_c, local))
            continue;
        const float world = local * m_scale + m_offsetHeight;
        // A scale or offset out of all proportion must not hand the caller infinity.
        if (!std::isfinite(world))
            continue;
        height = world;
        StoreInCache(x, z, world);
        return true;
    }
    return false;
}

float YFHeightMap::HighestGroundAround(float x, float z) {
    float highest = 0.0f;
    bool first = true;
    for (const float dx : {-3.0f, 3.0f})
        for (const float dz : {-3.0f, 3.0f}) {
            float h = 0.0f;
            if (!GetHeight(x + dx, z + dz, h))
                h = 0.0f;
            highest = first ? h : std::max(highest, h);
            first = false;
        }
    return highest;
}

bool YFHeightMap::CollectTrianglesNear(float x, float z) {
    m_foundTriangles.clear();
    const float hx = (x - m_offsetX) / m_scale;
    const float rx = m_searchRadiusX / m_scale;
    const float hz = (z - m_offsetZ) / m_scale;
    const float rz = m_searchRadiusZ / m_scale;
    const float lowX = hx - rx, highX = hx + rx, lowZ = hz - rz, highZ = hz + rz;
    // A window without bounds (NaN point, zero scale) holds nothing.
    if (std::isnan(lowX) || std::isnan(highX) || std::isnan(lowZ) || std::isnan(highZ))
        return false;

    auto first = std::lower_bound(m_centroidIndex.begin(), m_centroidIndex.end(), lowX,
                                  [](const IndexEntry& e, float v) { return Less(e.first, v); });
    auto last = std::upper_bound(m_centroidIndex.begin(), m_centroidIndex.end(), highX,
                                 [](float v, const IndexEntry& e) { return Less(v, e.first); });
    if (first >= last)
        return false;

    // The band's triangles whose centre lies within [lowZ, highZ], ordered by that z (ties keep
    // the band's order). None at or beyond lowZ at all means nothing near.
    m_work.clear();
    bool anyFromLowZ = false;
    for (auto it = first; it != last; ++it) {
        if (it->second < 0 || static_cast<size_t>(it->second) >= m_triangles.size())
            continue;
        const float cz = m_triangles[static_cast<size_t>(it->second)].m_centroidZ;
        if (Less(cz, lowZ))
            continue;
        anyFromLowZ = true;
        if (!Less(highZ, cz))
            m_work.emplace_back(cz, it->second);
    }
    if (!anyFromLowZ)
        return false;
    std::stable_sort(m_work.begin(), m_work.end(),
                     [](const IndexEntry& l, const IndexEntry& r) { return Less(l.first, r.first); });
    for (const IndexEntry& e : m_work)
        m_foundTriangles.push_back(e.second);
    return true;
}

bool YFHeightMap::GetCollectedTriangle(int32_t i, float vertices[9]) const {
    if (i < 0 || static_cast<size_t>(i) >= m_foundTriangles.size())
        return false;
    const int32_t index = m_foundTriangles[static_cast<size_t>(i)];
    if (index < 0 || static_cast<size_t>(index) >= m_triangles.size()) {
        std::fill(vertices, vertices + 9, 0.0f);
        return true;
    }
    const YFHeightTriangle& t = m_triangles[static_cast<size_t>(index)];
    std::copy(t.m_a, t.m_a + 3, vertices);
    std::copy(t.m_b, t.m_b + 3, vertices + 3);
    std::copy(t.m_c, t.m_c + 3, vertices + 6);
    return true;
}

bool YFHeightMap::PointInTriangle(float px, float pz, const float a[3], const float b[3], const float c[3],
                                  float& height) {
    const double x = px, z = pz;
    const float wa =
        static_cast<float>((double(b[0]) - c[0]) * (z - c[1]) - (double(b[1]) - c[1]) * (x - c[0]));
    const float wb =
        static_cast<float>((double(c[0]) - a[0]) * (z - a[1]) - (double(c[1]) - a[1]) * (x - a[0]));
    const float wc =
        static_cast<float>((double(a[0]) - b[0]) * (z - b[1]) - (double(a[1]) - b[1]) * (x - b[0]));

    if (std::fabs(std::trunc(wa)) + std::fabs(std::trunc(wb)) + std::fabs(std::trunc(wc)) < kEdgeTolerance)
        return false;
    double sign;
    if (wa < kEdgeTolerance && wb < kEdgeTolerance && wc < kEdgeTolerance)
        sign = -1.0;
    else if (wa <= -kEdgeTolerance || wb <= -kEdgeTolerance || wc <= -kEdgeTolerance)
        return false;
    else
        sign = 1.0;

    // Twice the signed area; the weights are divided by its integer part.
    const double doubledArea =
        (double(a[0]) - b[0]) * (double(c[1]) - b[1]) - (double(a[1]) - b[1]) * (double(c[0]) - b[0]);
    if (!(doubledArea != 0.0) || !std::isfinite(doubledArea))
        return false; // no area: the triangle holds no point
    const double divisor = std::fabs(std::trunc(doubledArea));
    double result;
    if (divisor > 0.0) {
        result = sign * (double(wa) * a[2] + double(wb) * b[2] + double(wc) * c[2]) / divisor;
    } else {
        // Less than one unit of doubled area, whose integer part is 0: only a point just outside
        // a corner passes the tests above. Interpolate with the weights themselves, those outside
        // clamped to 0, so that the height stays between the vertices' heights instead of
        // coming from a division by zero.
        const double weights[3] = {std::max(0.0, sign * wa), std::max(0.0, sign * wb),
                                   std::max(0.0, sign * wc)};
        const double sum = weights[0] + weights[1] + weights[2];
        if (!(sum > 0.0))
            return false;
        result = (weights[0] * a[2] + weights[1] * b[2] + weights[2] * c[2]) / sum;
    }
    const float h = static_cast<float>(result);
    if (!std::isfinite(h))
        return false;
    height = h;
    return true;
}

int32_t YFHeightMap::CacheBucketOf(float x, float z) {
    const int32_t key = CacheKey(x, z);
    if (key == std::numeric_limits<int32_t>::min())
        return 0;
    return std::abs(key) % kCacheBuckets;
}

bool YFHeightMap::LookUpCache(float x, float z, float& height) const {
    const CacheBucket& bucket = m_cache[static_cast<size_t>(CacheBucketOf(x, z))];
    for (int32_t i = 0; i < bucket.count; ++i) {
        const CacheEntry& e = bucket.entries[static_cast<size_t>(i)];
        if (e.x == x && e.z == z) {
            height = e.height;
            return true;
        }
    }
    return false;
}

void YFHeightMap::StoreInCache(float x, float z, float height) {
    CacheBucket& bucket = m_cache[static_cast<size_t>(CacheBucketOf(x, z))];
    if (bucket.count == kCacheBucketSize) {
        std::copy(bucket.entries.begin() + 1, bucket.entries.end(), bucket.entries.begin());
        --bucket.count;
    }
    bucket.entries[static_cast<size_t>(bucket.count)] = {x, z, height};
    ++bucket.count;
}

void YFHeightMap::ClearCache() {
    for (CacheBucket& bucket : m_cache)
        bucket.count = 0;
}

int32_t YFHeightMap::GetCachedCount(float x, float z) const {
    return m_cache[static_cast<size_t>(CacheBucketOf(x, z))].count;
}
