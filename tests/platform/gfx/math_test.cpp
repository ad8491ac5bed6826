/*
 * Checks vector, matrix, plane and projection functions against results worked out by hand, or
 * against a second way of building the same value. The conventions under test are row vectors, a
 * left-handed space and depth from 0 to 1. Float results mostly go through the two ExpectNear
 * overloads, which compare component by component within a tolerance. Flags, and values that must
 * come back unchanged, are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/plane.h"
#include "platform/math/projection.h"
#include "platform/math/vector.h"

using namespace yf::math;

namespace {

constexpr float kPi = 3.14159265358979f;
// An absolute tolerance, fit for values of modest size. Tests that carry coordinates in the
// hundreds through a projection and back pass a wider one.
constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The failure message numbers rows and columns from one, so actual(3, 1) is reported as _42, the
// way the matrix names its own members.
void ExpectNear(const Matrix& actual, const Matrix& expected, float eps = kEps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), eps) << "element _" << r + 1 << c + 1;
}

// A point transformed by a matrix, with the expected result worked out by hand.
struct PointCase {
    std::string name;
    Matrix m;
    Vector3 in;
    Vector3 expected;
};

} // namespace

TEST(MathVector, BasicOperations) {
    const Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_FLOAT_EQ(Dot(a, b), 4 - 10 + 18);
    ExpectNear(Cross(a, b), Vector3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    ExpectNear(Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(Length(Vector3(3, 4, 12)), 13.0f);
    ExpectNear(Normalize(Vector3(0, 3, 4)), Vector3(0, 0.6f, 0.8f));
    ExpectNear(Normalize(Vector3()), Vector3()); // a zero vector stays zero
    // Each component is a + 0.25 * (b - a); for y that is 2 + 0.25 * (-5 - 2) = 0.25.
    ExpectNear(Lerp(a, b, 0.25f), Vector3(1.75f, 0.25f, 3.75f));
    EXPECT_FLOAT_EQ(Dot(Vector2(1, 2), Vector2(3, 4)), 11.0f);
    // The 2D cross product, 1 * 1 - 0 * 0 = 1: positive when the second vector lies
    // counter-clockwise of the first with y up.
    EXPECT_FLOAT_EQ(Ccw(Vector2(1, 0), Vector2(0, 1)), 1.0f);
    EXPECT_FLOAT_EQ(Length(Normalize(Vector4(1, 1, 1, 1))), 1.0f);
}

TEST(MathVector, CatmullRomPassesThroughItsInnerPoints) {
    const Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 3, 1), p3(4, 0, 2);
    // The curve runs from p1 at s = 0 to p2 at s = 1; the outer points only bend it. The last
    // check below gives, for y, 0.5 * (4 + 1.5 + 0.5 - 0.375) = 2.8125.
    ExpectNear(CatmullRom(p0, p1, p2, p3, 0.0f), p1);
    ExpectNear(CatmullRom(p0, p1, p2, p3, 1.0f), p2);
    // Evenly spaced points on a line: the curve is the line, the midpoint halfway.
    ExpectNear(CatmullRom(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2), Vector3(3, 3, 3), 0.5f),
               Vector3(1.5f, 1.5f, 1.5f));
    // s = 0.5 by the formula: 0.5 * (2 p1 + (p2 - p0) / 2 + (2 p0 - 5 p1 + 4 p2 - p3) / 4 + (-p0 + 3 p1 - 3
    // p2 + p3) / 8)
    ExpectNear(CatmullRom(p0, p1, p2, p3, 0.5f), Vector3(2.0f, 2.8125f, 0.4375f));
}

TEST(MathMatrix, PointsThroughBuiltMatrices) {
    const float h = kPi / 2;
    const Vector3 dir(1, 2, 3);
    // Yaw is measured from +z towards +x, while atan2(z, x) measures from +x, hence the
    // subtraction from a quarter turn. For (1, 2, 3) it is about 0.32.
    const float yaw = kPi / 2 - std::atan2(dir.z, dir.x);
    // A positive turn about x takes +z towards -y, so a direction that points up needs a negative
    // pitch, here about -0.56.
    const float pitch = -std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
    // The expected values of the perspective rows include the division by w. With a 90 degree
    // field, near 1 and far 100, depth is 100/99 - (100/99) / z, so z = 50 gives 98/99, and x = 50
    // at z = 50 lands on the edge at 1. An aspect of 4/3 divides x by that much: 40 / (4/3) / 40 =
    // 0.75.
    const std::vector<PointCase> cases = {
        {"identity", MatrixIdentity(), {1, 2, 3}, {1, 2, 3}},
        {"translation", MatrixTranslation(10, -20, 30), {1, 2, 3}, {11, -18, 33}},
        {"scaling", MatrixScaling(2, 3, -1), {1, 2, 3}, {2, 6, -3}},
        // Left-handed rotations: looking along the axis towards the origin, clockwise.
        {"rotation x", MatrixRotationX(h), {0, 1, 0}, {0, 0, 1}},
        {"rotation y", MatrixRotationY(h), {1, 0, 0}, {0, 0, -1}},
        {"rotation y of z", MatrixRotationY(h), {0, 0, 1}, {1, 0, 0}},
        {"rotation z", MatrixRotationZ(h), {1, 0, 0}, {0, 1, 0}},
        {"axis (1,1,0) half turn", MatrixRotationAxis({1, 1, 0}, kPi), {1, 0, 0}, {0, 1, 0}},
        // Row vectors: the left matrix acts first.
        {"translate then rotate", MatrixTranslation(1, 0, 0) * MatrixRotationY(h), {0, 0, 0}, {0, 0, -1}},
        {"rotate then translate", MatrixRotationY(h) * MatrixTranslation(1, 0, 0), {0, 0, 0}, {1, 0, 0}},
        // Yaw and pitch from a direction turn +z onto that direction (the particle circle's use).
        {"yaw pitch roll onto a direction",
         MatrixRotationYawPitchRoll(yaw, pitch, 0),
         {0, 0, 1},
         Normalize(dir)},
        {"look at along +z", MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}), {0, 0, 0}, {0, 0, 10}},
        {"look at along -x", MatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0}), {0, 0, 1}, {1, 0, 10}},
        {"perspective near plane", MatrixPerspectiveFovLH(h, 1, 1, 100), {0, 0, 1}, {0, 0, 0}},
        {"perspective far plane", MatrixPerspectiveFovLH(h, 1, 1, 100), {0, 0, 100}, {0, 0, 1}},
        {"perspective corner",
         MatrixPerspectiveFovLH(h, 1, 1, 100),
         {50, 50, 50},
         {1, 1, 100.0f / 99 - 2.0f / 99}},
        {"perspective aspect",
         MatrixPerspectiveFovLH(h, 4.0f / 3, 1, 100),
         {40, 0, 40},
         {0.75f, 0, 100.0f / 99 - 2.5f / 99}},
        {"ortho", MatrixOrthoLH(800, 600, 0, 1), {400, 300, 0.5f}, {1, 1, 0.5f}},
        {"ortho off centre top left", MatrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1), {0, 0, 0}, {-1, 1, 0}},
        {"ortho off centre bottom right",
         MatrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1),
         {800, 600, 1},
         {1, -1, 1}},
    };
    for (const PointCase& c : cases) {
        // The rows share one comparison, so without the trace a failure would not tell which row
        // it came from.
        SCOPED_TRACE(c.name);
        ExpectNear(TransformCoord(c.in, c.m), c.expected);
    }
}

TEST(MathMatrix, EquivalentConstructions) {
    // An angle whose sine (0.64) and cosine (0.76) differ and are not zero, so a swapped term or a
    // wrong sign shows in the comparison.
    const float a = 0.7f;
    ExpectNear(MatrixRotationAxis({0, 1, 0}, a), MatrixRotationY(a));
    ExpectNear(MatrixRotationAxis({2, 0, 0}, a), MatrixRotationX(a)); // the axis is normalised
    ExpectNear(MatrixRotationYawPitchRoll(a, 0, 0), MatrixRotationY(a));
    ExpectNear(MatrixRotationYawPitchRoll(0, a, 0), MatrixRotationX(a));
    ExpectNear(MatrixRotationYawPitchRoll(0, 0, a), MatrixRotationZ(a));
    // Roll first, then pitch, then yaw.
    ExpectNear(MatrixRotationYawPitchRoll(0.3f, 0.4f, 0.5f),
               MatrixRotationZ(0.5f) * MatrixRotationX(0.4f) * MatrixRotationY(0.3f));
    // With row vectors the translation sits in the bottom row; transposing moves it to the last
    // column.
    ExpectNear(MatrixTranspose(MatrixTranslation(1, 2, 3)),
               Matrix(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1));
    // A zero axis has no direction to normalise. The result must be the identity, not a matrix of
    // NaNs.
    ExpectNear(MatrixRotationAxis({0, 0, 0}, a), MatrixIdentity());
}

TEST(MathMatrix, InverseAndDeterminant) {
    // The determinant is the product of the scales, 2 * 3 * 4 = 24, because the rotation and the
    // translation each contribute a factor of 1.
    const Matrix m =
        MatrixScaling(2, 3, 4) * MatrixRotationYawPitchRoll(0.3f, -0.2f, 1.1f) * MatrixTranslation(5, -6, 7);
    Matrix inv;
    float det = 0;
    ASSERT_TRUE(MatrixInverse(m, inv, &det));
    EXPECT_NEAR(det, 24.0f, 1e-3f);
    ExpectNear(m * inv, MatrixIdentity());
    ExpectNear(TransformCoord(TransformCoord(Vector3(1, 2, 3), m), inv), Vector3(1, 2, 3));

    // A scale of 0 flattens y, so no inverse exists. The call must return false and report
    // determinant 0, yet leave the output matrix as it was, which is why it starts with a
    // recognisable value.
    Matrix untouched = MatrixTranslation(9, 9, 9);
    EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), untouched, &det));
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(untouched, MatrixTranslation(9, 9, 9));

    // Source and destination are the same object, so the inverse must not read elements it has
    // already overwritten.
    Matrix self = MatrixTranslation(1, 2, 3);
    ASSERT_TRUE(MatrixInverse(self, self)); // in place
    ExpectNear(self, MatrixTranslation(-1, -2, -3));
}

TEST(MathMatrix, TransformVariants) {
    const Matrix m = MatrixRotationZ(kPi / 2) * MatrixTranslation(10, 0, 0);
    ExpectNear(TransformNormal(Vector3(1, 0, 0), m), Vector3(0, 1, 0)); // no translation
    // The rotation takes (1, 0, 0) to (0, 1, 0), then the translation moves it to (10, 1, 0). w
    // stays 1, as the matrix is affine.
    const Vector4 t = Transform(Vector3(1, 0, 0), m);
    EXPECT_NEAR(t.x, 10, kEps);
    EXPECT_NEAR(t.y, 1, kEps);
    EXPECT_NEAR(t.w, 1, kEps);
    // TransformCoord divides by w; a projected point at w = 2 halves.
    const Matrix halve(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    ExpectNear(TransformCoord(Vector3(2, 4, 6), halve), Vector3(1, 2, 3));
    // A point on the eye plane (w = 0) stays finite.
    const Vector3 onEye = TransformCoord(Vector3(1, 1, 0), MatrixPerspectiveFovLH(1.0f, 1, 1, 100));
    EXPECT_TRUE(std::isfinite(onEye.x) && std::isfinite(onEye.y) && std::isfinite(onEye.z));
}

TEST(MathProjection, SpriteCameraMapsWorldUnitsToScreenPixels) {
    // The 2D camera of the sprite layer: 800 x 600, field of view 30 degrees, eye behind the
    // screen centre; the world's (x, -y, 0) is the screen pixel (x, y).
    const float f = 30.0f * 0.017453292f;
    // The eye stands 300 / tan(15 degrees), about 1120 units, from the plane z = 0. There half the
    // screen height fills half the field of view, so one world unit covers one pixel.
    const Matrix view = MatrixLookAtLH({400, -300, -300.0f / std::tan(f / 2)}, {400, -300, 0}, {0, 1, 0});
    const Matrix proj = MatrixPerspectiveFovLH(f, 800.0f / 600.0f, 100.0f, 10000.0f);
    const Viewport vp{0, 0, 800, 600, 0, 1};
    const struct {
        Vector3 world;
        float x, y;
    } cases[] = {
        {{0, 0, 0}, 0, 0}, {{800, -600, 0}, 800, 600}, {{10, -20, 0}, 10, 20}, {{400, -300, 0}, 400, 300}};
    for (const auto& c : cases) {
        // For (10, -20, 0): x is 390 left of the centre, -390 / 400 = -0.975, which maps to (1 -
        // 0.975) * 400 = 10. y is 280 above it, and the flip gives (1 - 280 / 300) * 300 = 20.
        const Vector3 s = Project(c.world, vp, proj, view, MatrixIdentity());
        EXPECT_NEAR(s.x, c.x, 1e-2f);
        EXPECT_NEAR(s.y, c.y, 1e-2f);
    }
}

TEST(MathProjection, UnprojectInvertsProject) {
    const Matrix view = MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // Depth is squeezed towards 1 far from the eye: at z = 2000 with near 15, an error of 0.000001
    // in depth moves the point by about 0.26 units. That is why the far plane check allows 0.5.
    const Matrix proj = MatrixPerspectiveFovLH(kPi / 4, 4.0f / 3, 15, 2000);
    const Viewport vp{0, 0, 800, 600, 0, 1};
    // The screen centre at depth 1 lies on the far plane straight ahead (the sky's use).
    ExpectNear(Unproject({400, 300, 1}, vp, proj, view, MatrixIdentity()), Vector3(0, 0, 2000), 0.5f);
    const Vector3 p(12, -7, 300);
    // Both calls must get the same world matrix. Unproject undoes it too and so returns the point
    // before the translation, not (13, -5, 303).
    const Vector3 s = Project(p, vp, proj, view, MatrixTranslation(1, 2, 3));
    ExpectNear(Unproject(s, vp, proj, view, MatrixTranslation(1, 2, 3)), p, 1e-2f);
    // Top left of the screen is up and to the left.
    const Vector3 corner = Project({-100, 100, 300}, vp, proj, view, MatrixIdentity());
    EXPECT_LT(corner.x, 400);
    EXPECT_LT(corner.y, 300);
}

TEST(MathPlane, FromPointsDistancesAndIntersection) {
    // The order of the points sets the side: (1, 0, 0) x (0, 0, 1) is (0, -1, 0), so a point 5
    // above the plane measures -5. Swapping the last two points would flip both.
    const Plane p = PlaneFromPoints({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    ExpectNear(p.Normal(), Vector3(0, -1, 0)); // (p1 - p0) x (p2 - p0)
    EXPECT_NEAR(PlaneDotCoord(p, {3, 5, 1}), -5.0f, kEps);
    const Plane q = PlaneFromPointNormal({0, 2, 0}, {0, 1, 0});
    EXPECT_NEAR(PlaneDotCoord(q, {7, 5, -1}), 3.0f, kEps);
    Vector3 hit;
    // The line climbs from y = 0 to y = 4 and meets the plane y = 2 halfway. The second line runs
    // parallel to the plane, so there is no point to report.
    ASSERT_TRUE(PlaneIntersectLine(q, {1, 0, 1}, {1, 4, 1}, hit));
    ExpectNear(hit, Vector3(1, 2, 1));
    EXPECT_FALSE(PlaneIntersectLine(q, {0, 0, 0}, {1, 0, 0}, hit));
    // All four coefficients are divided by the normal's length, 2. Scaling the normal without d
    // would move the plane from y = -2 to y = -4.
    const Plane n = PlaneNormalize(Plane(0, 2, 0, 4));
    EXPECT_NEAR(n.b, 1.0f, kEps);
    EXPECT_NEAR(n.d, 2.0f, kEps);
}
