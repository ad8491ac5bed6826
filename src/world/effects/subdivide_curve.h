#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/vector.h"

// A Catmull-Rom curve through the points with k pieces per segment, appended to *out: a copy for
// one point or k = 1, a straight line for two, (n - 1) k + 1 points through every input point
// otherwise (the end segments take the inner neighbour again). -1 for k <= 0; n = 0 empties out.
// The after-image's ribbon and the battle's paths use it.
int32_t SubdivideCurve(const std::vector<yf::math::Vector3>& in, std::vector<yf::math::Vector3>* out,
                       int32_t k);
