#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/vector.h"

// Smooths a polyline into k pieces per segment through Catmull-Rom splines, passing through every
// point (the end segments use their inner neighbour again for the missing outer one); two points
// give a straight line, one or k = 1 a copy. The new points are appended to `out` (a copy
// replaces it): 1, or -1 for k <= 0. The after-image's ribbon and the battle's paths use it.
int32_t SubdivideCurve(const std::vector<yf::math::Vector3>& in, std::vector<yf::math::Vector3>& out,
                       int32_t k);
