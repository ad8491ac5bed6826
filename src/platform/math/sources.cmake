# Vectors, matrices, planes and projections: header-only (vector.h, matrix.h, plane.h,
# projection.h); nothing to compile.
