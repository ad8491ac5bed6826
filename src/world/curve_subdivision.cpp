/*
 * Puts spline points between the points of a polyline: each segment writes its start and k - 1
 * points after it, and the last point is added once at the end, so n >= 3 points append (n - 1) *
 * k + 1.
 */
#include "world/curve_subdivision.h"

using yf::math::Vector3;

int32_t SubdivideCurve(const std::vector<Vector3>& in, std::vector<Vector3>& out, int32_t k) {
    if (k <= 0)
        return -1;
    const size_t n = in.size();
    if (n == 0) {
        out.clear();
        return 1;
    }
    if (k == 1 || n == 1) {
        out = in;
        return 1;
    }
    const float step = 1.0f / static_cast<float>(k);
    if (n == 2) {
        for (int32_t j = 0; j <= k; ++j)
            out.push_back(in[0] + (in[1] - in[0]) * (static_cast<float>(j) * step));
        return 1;
    }
    // One segment from p(s) to p(s + 1) with its two neighbours.
    auto segment = [&](const Vector3& before, const Vector3& from, const Vector3& to, const Vector3& after) {
        out.push_back(from);
        for (int32_t j = 1; j < k; ++j)
            out.push_back(yf::math::CatmullRom(before, from, to, after, static_cast<float>(j) * step));
    };
    segment(in[1], in[0], in[1], in[2]);
    // The bound keeps in[s + 2] in range; with n = 3 there is no inner segment and the loop is
    // skipped.
    for (size_t s = 1; s + 2 < n; ++s)
        segment(in[s - 1], in[s], in[s + 1], in[s + 2]);
    segment(in[n - 3], in[n - 2], in[n - 1], in[n - 2]);
    out.push_back(in[n - 1]);
    return 1;
}
