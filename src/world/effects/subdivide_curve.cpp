/*
 * Refines a list of points into a smoother one by cutting the stretch between neighbours into k
 * equal parameter steps and evaluating a line or a Catmull-Rom curve at them.
 */
#include "world/effects/subdivide_curve.h"

using yf::math::Vector3;

int32_t SubdivideCurve(const std::vector<Vector3>& in, std::vector<Vector3>* out, int32_t k) {
    if (k <= 0)
        return -1;
    const size_t n = in.size();
    if (n == 0) {
        out->clear();
        return 1;
    }
    if (k == 1 || n == 1) {
        *out = in;
        return 1;
    }
    const float fk = static_cast<float>(k);
    if (n == 2) {
        for (int32_t j = 0; j <= k; ++j)
            out->push_back(yf::math::Lerp(in[0], in[1], static_cast<float>(j) / fk));
        return 1;
    }
    // Emits the start of a stretch but not its end, which the next stretch emits; hence the
    // separate push of the last point.
    const auto segment = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        out->push_back(b);
        for (int32_t j = 1; j < k; ++j)
            out->push_back(yf::math::CatmullRom(a, b, c, d, static_cast<float>(j) / fk));
    };
    segment(in[1], in[0], in[1], in[2]);
    for (size_t s = 1; s + 2 < n; ++s)
        segment(in[s - 1], in[s], in[s + 1], in[s + 2]);
    segment(in[n - 3], in[n - 2], in[n - 1], in[n - 2]);
    out->push_back(in[n - 1]);
    return 1;
}
