// The exact solver against reference answers worked out at 80 digits (mpmath, offline:
// tests/fixtures/exact/generate.py), on random, tiny (x 1e-6), wide (up to the
// coordinate bound), minute (random scenes shrunk by 2^-270 to 2^-420, where fourth
// powers of their size underflow), far (curves a few units long near +-1e6) and
// near-degenerate scenes: Q on the curve, cusps, loops through Q, collinear and
// coincident control points, two equally near branches.
//
// Each answer is held to the contract in exact.h: with d* the true least distance and
// E the scene's extent, |d - d*| <= 1e-12 d* + 4 ulp(E), and the true distance at the
// answer's t is at most d* (1 + 1e-12) + 8 ulp(E). That true distance is evaluated
// here in double-double arithmetic (about 32 digits), which shares nothing with the
// solver. The prepared curve, the batch call and the set of all nearest points are
// held to the single query's answer on the same scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "search/exact.h"

using namespace quillfen;

namespace {

struct FixtureScene {
    Cubic curve;
    Point2 q;
    double nearest;  // d*
    int line;
};

std::vector<FixtureScene> readFixture(const std::string& name) {
    const std::string path = std::string(QUILLFEN_EXACT_FIXTURES) + "/" + name + ".txt";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<FixtureScene> scenes;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string field[12];
        for (std::string& f : field) fields >> f;
        double v[11];
        for (int i = 0; i < 11; ++i) v[i] = std::strtod(field[i].c_str(), nullptr);
        FixtureScene s{};
        for (int i = 0; i < 4; ++i) s.curve.p[i] = {v[2 * i], v[2 * i + 1]};
        s.q = {v[8], v[9]};
        s.nearest = v[10];
        s.line = line;
        scenes.push_back(s);
    }
    return scenes;
}

// Double-double numbers: hi + lo with |lo| at most half an ulp of hi.
struct DD {
    double hi, lo;
};
DD twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
DD operator+(DD a, DD b) {
    const DD s = twoSum(a.hi, b.hi);
    return twoSum(s.hi, s.lo + (a.lo + b.lo));
}
DD operator*(DD a, DD b) {
    const double p = a.hi * b.hi;
    const double e = std::fma(a.hi, b.hi, -p);
    return twoSum(p, e + (a.hi * b.lo + a.lo * b.hi));
}

// B(t) - q to about 32 digits.
void trueOffset(const Cubic& c, Point2 q, double t, DD& rx, DD& ry) {
    const DD tt = {t, 0.0};
    const DD u = twoSum(1.0, -t);
    const DD three = {3.0, 0.0};
    const DD b[4] = {u * u * u, three * tt * u * u, three * tt * tt * u, tt * tt * tt};
    rx = ry = {0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        rx = rx + twoSum(c.p[i].x, -q.x) * b[i];
        ry = ry + twoSum(c.p[i].y, -q.y) * b[i];
    }
}

double trueDistance(const Cubic& c, Point2 q, double t) {
    DD rx, ry;
    trueOffset(c, q, t, rx, ry);
    const DD squared = rx * rx + ry * ry;
    return std::sqrt(squared.hi + squared.lo);
}

double extentOf(const FixtureScene& s) {
    double xmin = s.q.x, xmax = s.q.x, ymin = s.q.y, ymax = s.q.y;
    for (const Point2& p : s.curve.p) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return std::max(xmax - xmin, ymax - ymin);
}

double ulp(double v) {
    return std::nextafter(v, std::numeric_limits<double>::infinity()) - v;
}

// The whole contract for one answer; returns false (with the failure recorded) when
// it does not hold.
bool holdsContract(const FixtureScene& s, const NearestPoint& a) {
    const double e = ulp(extentOf(s));
    const double d = s.nearest;
    bool ok = true;
    if (!(a.t >= 0.0 && a.t <= 1.0)) {
        ADD_FAILURE() << "line " << s.line << ": t = " << a.t;
        return false;
    }
    if (!(std::fabs(a.distance - d) <= 1e-12 * d + 4.0 * e)) {
        ADD_FAILURE() << "line " << s.line << ": distance " << a.distance << " against " << d
                      << " (off by " << (a.distance - d) / e << " ulp of the extent)";
        ok = false;
    }
    const double atT = trueDistance(s.curve, s.q, a.t);
    if (!(atT <= d * (1.0 + 1e-12) + 8.0 * e)) {
        ADD_FAILURE() << "line " << s.line << ": t = " << a.t << " is " << atT
                      << " from q, the least is " << d;
        ok = false;
    }
    // The point is B(t) in absolute coordinates, exact at the ends.
    double magnitude = 0.0;
    for (const Point2& p : s.curve.p)
        magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
    const Cubic& c = s.curve;
    const double slack = 16.0 * ulp(magnitude);
    DD bx, by;
    trueOffset(c, {0.0, 0.0}, a.t, bx, by);
    if (!(std::fabs(a.point.x - bx.hi) <= slack && std::fabs(a.point.y - by.hi) <= slack)) {
        ADD_FAILURE() << "line " << s.line << ": point off the curve";
        ok = false;
    }
    if (a.t == 0.0) ok &= a.point == c.p[0];
    if (a.t == 1.0) ok &= a.point == c.p[3];
    return ok;
}

class ExactFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(ExactFixture, EveryAnswerHoldsTheContract) {
    const std::vector<FixtureScene> scenes = readFixture(GetParam());
    ASSERT_FALSE(scenes.empty());
    int failures = 0;
    for (const FixtureScene& s : scenes) {
        if (!holdsContract(s, nearestPoint(s.curve, s.q))) ++failures;
        if (failures > 10) FAIL() << "more than ten scenes fail";
    }
}

bool sameBits(const NearestPoint& a, const NearestPoint& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The prepared curve and the batch give the single query's bits, for the scene's own
// Q and for points around the curve (the ends, the other scenes' Q moved onto this
// curve's scale, points on the curve), in batches of every length up to 69: past the
// 32 and 64 queries the batch takes at a time with SSE2 (8 without).
TEST_P(ExactFixture, PreparedAndBatchAnswersAreTheSingleQuerys) {
    const std::vector<FixtureScene> scenes = readFixture(GetParam());
    for (size_t i = 0; i < scenes.size(); ++i) {
        const FixtureScene& s = scenes[i];
        const PreparedCubic prepared = prepareCubic(s.curve);
        std::vector<Point2> queries = {s.q, s.curve.p[0], s.curve.p[3]};
        const Point2 mid = (s.curve.p[0] + s.curve.p[3]) * 0.5;
        for (size_t k = 1; queries.size() < 3 + i % 67; ++k) {
            const FixtureScene& other = scenes[(i + k) % scenes.size()];
            queries.push_back(mid + (other.q - other.curve.p[0]) * 0.5);
        }
        std::vector<NearestPoint> batch(queries.size());
        nearestPoints(prepared, queries, batch);
        for (size_t k = 0; k < queries.size(); ++k) {
            const NearestPoint single = nearestPoint(s.curve, queries[k]);
            ASSERT_TRUE(sameBits(single, batch[k])) << "line " << s.line << ", query " << k;
            ASSERT_TRUE(sameBits(single, nearestPoint(prepared, queries[k])));
        }
    }
}

// The set of all nearest points: sorted, each t once, the nearest point among them,
// every member within the tolerance of the least and a local minimum of the distance.
TEST_P(ExactFixture, AllNearestPointsHoldTogether) {
    const std::vector<FixtureScene> scenes = readFixture(GetParam());
    for (const FixtureScene& s : scenes) {
        SCOPED_TRACE("line " + std::to_string(s.line));
        const NearestPointSet set = allNearestPoints(s.curve, s.q);
        const NearestPoint nearest = nearestPoint(s.curve, s.q);
        ASSERT_GE(set.count, 1);
        ASSERT_LE(set.count, MAX_NEAREST_POINTS);
        bool hasNearest = false;
        const double e = ulp(extentOf(s));
        for (int i = 0; i < set.count; ++i) {
            const NearestPoint& p = set.points[i];
            hasNearest |= sameBits(p, nearest);
            if (i > 0) {
                EXPECT_LT(set.points[i - 1].t, p.t);
            }
            EXPECT_LE(p.distance,
                      nearest.distance * (1.0 + DEFAULT_ALL_NEAREST_TOLERANCE) + 4.0 * e);
            const double here = trueDistance(s.curve, s.q, p.t);
            for (double step : {-1e-7, 1e-7}) {
                const double t = std::clamp(p.t + step, 0.0, 1.0);
                EXPECT_LE(here, trueDistance(s.curve, s.q, t) + 8.0 * e) << "t = " << p.t;
            }
        }
        EXPECT_TRUE(hasNearest);
    }
}

INSTANTIATE_TEST_SUITE_P(Exact, ExactFixture,
                         ::testing::Values("random", "tiny", "minute", "wide", "far", "degenerate"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

// Scenes whose nearest points are known by symmetry.
TEST(AllNearestPoints, ArchSeenFromItsAxisHasBothEnds) {
    const Cubic arch = {{{-100, 0}, {-100, 300}, {100, 300}, {100, 0}}};
    const NearestPointSet set = allNearestPoints(arch, {0, 0});
    ASSERT_EQ(set.count, 2);
    EXPECT_EQ(set.points[0].t, 0.0);
    EXPECT_EQ(set.points[1].t, 1.0);
    EXPECT_EQ(set.points[0].distance, 100.0);
    EXPECT_EQ(set.points[1].distance, 100.0);
    EXPECT_EQ(nearestPoint(arch, {0, 0}).t, 0.0);  // the tie goes to the smaller t
}

TEST(AllNearestPoints, HairpinHasBothArms) {
    const Cubic hairpin = {{{-300, 40}, {400, 40}, {400, -40}, {-300, -40}}};
    const NearestPointSet set = allNearestPoints(hairpin, {0, 0});
    ASSERT_EQ(set.count, 2);
    EXPECT_NEAR(set.points[0].t + set.points[1].t, 1.0, 1e-12);
    EXPECT_NEAR(set.points[0].distance, set.points[1].distance, 1e-12);
    EXPECT_NEAR(set.points[0].point.y, -set.points[1].point.y, 1e-12);
}

TEST(AllNearestPoints, LoopCrossingHasBothBranches) {
    // Symmetric about x = 0; x(t) = (t - 1/2)(2200 t^2 - 2200 t + 400) vanishes at the
    // crossing, t = 1/2 -+ sqrt(1320000) / 4400.
    const Cubic loop = {{{-200, 0}, {300, 300}, {-300, 300}, {200, 0}}};
    const double t0 = 0.5 - std::sqrt(1320000.0) / 4400.0;
    const double u0 = 1.0 - t0;
    const double y = 3.0 * 300.0 * t0 * u0;  // 3 t u (u + t) 300
    const NearestPointSet set = allNearestPoints(loop, {0, y});
    ASSERT_EQ(set.count, 2);
    EXPECT_NEAR(set.points[0].t, t0, 1e-9);
    EXPECT_NEAR(set.points[1].t, 1.0 - t0, 1e-9);
    EXPECT_LT(set.points[1].distance, 1e-9);
}

TEST(AllNearestPoints, ToleranceAdmitsTheFartherMinimum) {
    // An arch seen from a point a little off its axis: two local minima (the ends),
    // 1e-3 apart in distance.
    const Cubic arch = {{{-100, 0}, {-100, 300}, {100, 300}, {100, 0}}};
    const Point2 q = {1e-3 * 0.5, 0};
    EXPECT_EQ(allNearestPoints(arch, q).count, 1);
    const NearestPointSet wide = allNearestPoints(arch, q, 1e-4);
    ASSERT_EQ(wide.count, 2);
    EXPECT_EQ(wide.points[0].t, 0.0);
    EXPECT_EQ(wide.points[1].t, 1.0);
}

TEST(AllNearestPoints, EveryPointEquallyNearGivesTheStart) {
    const Cubic dot = {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}};
    const NearestPointSet set = allNearestPoints(dot, {8, 9});
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(set.points[0].t, 0.0);
    EXPECT_EQ(set.points[0].distance, 5.0);
}

}  // namespace
