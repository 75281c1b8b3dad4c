#include "search/bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "curve/bernstein.h"
#include "interact/scene.h"
#include "test_table.h"

using namespace quillfen;

namespace {

struct KeyCase {
    const char* what;
    Point2 p0, p1, q;
    double r;
    double capsule;
    double box;
};

TEST(Bounds, CapsuleAndBoxKeys) {
    const KeyCase cases[] = {
        // Zero-length chord: the perpendicular branch is skipped, both keys measure to the point.
        {"zero-length chord", {3, 4}, {3, 4}, {0, 0}, 1.5, 5.0 - 1.5, 5.0 - 1.5},
        {"q on the chord", {-10, -10}, {10, 10}, {2, 2}, 4.0, -4.0, -4.0},
        {"q inside the rectangle, off the chord",
         {0, 0},
         {10, 10},
         {8, 2},
         1.0,
         6.0 * std::sqrt(2.0) / 2.0 - 1.0,
         -1.0},
        {"q beyond the end", {0, 0}, {10, 0}, {13, 4}, 2.0, 5.0 - 2.0, 5.0 - 2.0},
        {"q level with an end", {0, 0}, {10, 0}, {10, 3}, 0.0, 3.0, 3.0},
        {"q beside the chord, outside the box", {0, 0}, {10, 0}, {5, -6}, 1.0, 5.0, 5.0},
        {"q off a corner of the box",
         {0, 0},
         {10, 10},
         {13, -4},
         0.0,
         170.0 / std::sqrt(200.0),
         5.0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(capsuleKey(c.p0, c.p1, c.r, c.q), c.capsule);
        EXPECT_DOUBLE_EQ(boxKey(c.p0, c.p1, c.r, c.q), c.box);
    }
}

TEST(Bounds, RootRadius) {
    const Scene scene = defaultScene();
    // Second differences (225, 0) and (0, -225): 0.75 * 225.
    EXPECT_EQ(rootRadius(cubicOf(scene)), 168.75);
    const Cubic collinear = {{{-225, -225}, {-75, -75}, {75, 75}, {225, 225}}};
    EXPECT_EQ(rootRadius(collinear), 0.0);
    const Cubic bent = {{{0, 0}, {0, 0}, {0, 0}, {4, 3}}};
    EXPECT_EQ(rootRadius(bent), 3.75);
}

}  // namespace

namespace {

// A short chord far from the origin: the cross product of absolute coordinates would
// cancel away all but rounding; the key must still be the distance to the chord.
TEST(Bounds, CapsuleKeyOfAShortChordFarOut) {
    const Point2 p0 = {999999.0, 999999.0};
    const Point2 p1 = {999999.001, 999999.0};
    const Point2 q = {999999.0005, 999999.0003};
    const double distance = q.y - p0.y;  // the chord is horizontal
    EXPECT_NEAR(capsuleKey(p0, p1, 0.0, q), distance, 1e-12);
    EXPECT_NEAR(capsuleKey(p0, p1, 0.0001, q), distance - 0.0001, 1e-12);
}

// A chord about 1.5e-162 long with the foot of q's perpendicular inside it: its squared
// length rounds to zero, so |cross| / |d| would be 0 / 0. The key is finite, and no
// point of the capsule is nearer to q than it says.
TEST(Bounds, CapsuleKeyOfAChordWhoseSquareUnderflows) {
    const Point2 p0 = {0.0, 0.0};
    const Point2 p1 = {1.14e-162, -9.42e-163};
    const Point2 q = {-1.6e-162, -3.19e-162};
    const double r = 1e-164;
    const Point2 d = p1 - p0;
    ASSERT_EQ(0.0, d.x * d.x + d.y * d.y);
    ASSERT_GT(dot(q - p0, d), 0.0);  // past the start
    ASSERT_LT(dot(q - p1, d), 0.0);  // before the end
    const double key = capsuleKey(p0, p1, r, q);
    EXPECT_TRUE(std::isfinite(key));
    // The distance to the chord, worked out 2^600 times larger (exactly scaled, so that
    // nothing underflows) and scaled back.
    const double up = 0x1p600;
    const Point2 e = d * up, f = (q - p0) * up;
    const double length = std::sqrt(dot(e, e)) / up;
    const double toLine = std::fabs(f.x * e.y - f.y * e.x) / std::sqrt(dot(e, e)) / up;
    EXPECT_LE(key, toLine - r);
    EXPECT_GE(key, toLine - r - 2.0 * length);
}

// The bound must cover the magnitude crossIsUnreliable works out for every chord the
// search can form from table rows, at every scale a double allows: where it did not, the
// search would skip the test on a chord that needs it. The magnitude here is that of
// crossIsUnreliable, term for term.
TEST(Bounds, CrossMagnitudeBoundCoversEveryChord) {
    std::mt19937_64 rng(20261212);
    for (const double scale : {0x1p-1060, 1e-300, 1e-6, 1.0, 400.0, 1e6, 1e150, 1e300}) {
        std::uniform_real_distribution<double> coordinate(-scale, scale);
        for (int scene = 0; scene < 40; ++scene) {
            Cubic curve;
            for (Point2& p : curve.p) p = {coordinate(rng), coordinate(rng)};
            const Point2 q = {coordinate(rng), coordinate(rng)};
            const double bound = crossMagnitudeBound(curve, q);
            for (int k = 0; k < TABLE_ROWS; k += 7) {
                const Point2 p0 = evaluateRow(testTable(), curve, k);
                const Point2 p1 = evaluateRow(testTable(), curve, (k * 389 + 11) % TABLE_ROWS);
                const double dx = p1.x - p0.x;
                const double dy = p1.y - p0.y;
                const double magnitude = std::fabs(q.x * dy) + std::fabs(q.y * dx) +
                                         std::fabs(p0.x * p1.y) + std::fabs(p1.x * p0.y);
                ASSERT_LE(magnitude, bound) << "scale " << scale << ", rows " << k;
            }
        }
    }
}

TEST(Bounds, CrossMagnitudeBoundOfNonFiniteCoordinates) {
    const double nan = std::nan("");
    Cubic curve = {{{1, 2}, {-3, 4}, {5, -6}, {7, 8}}};
    const Point2 q = {9, -10};
    const double finite = crossMagnitudeBound(curve, q);
    EXPECT_GE(finite, 6 * 10.0 * 10.0);
    curve.p[2].x = nan;  // its magnitudes are NaN, never unreliable: the bound ignores it
    EXPECT_EQ(crossMagnitudeBound(curve, q), finite);
    curve.p[3].y = -HUGE_VAL;  // every chord goes to the full test
    EXPECT_EQ(crossMagnitudeBound(curve, q), HUGE_VAL);
}

}  // namespace
