// The product's search against the plain reference search (reference_search.h), bit
// for bit, over many fixed-seed scenes: the random scenes the benchmarks draw from,
// wide-ranging ones, and the degenerate families where a reordered operation or a
// shortcut would show first. Both shapes; one state of each kind kept across all
// scenes, as the viewer keeps its one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "interact/scene.h"
#include "search_comparison.h"
#include "test_table.h"

// Built a second time with QUILLFEN_NO_SIMD (tests/CMakeLists.txt): that build must
// really run the scalar lanes.
#if defined(QUILLFEN_NO_SIMD) && defined(QUILLFEN_CHILD_PAIR_SSE2)
#error "QUILLFEN_NO_SIMD did not select the scalar lanes"
#endif

using namespace quillfen;

namespace {

using Rng = std::mt19937_64;

double uniform(Rng& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

int uniformInt(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

double clampToBound(double v) {
    return std::fmax(-COORDINATE_BOUND, std::fmin(COORDINATE_BOUND, v));
}

Point2 around(Rng& rng, const Point2& centre, double spread) {
    return {clampToBound(centre.x + uniform(rng, -spread, spread)),
            clampToBound(centre.y + uniform(rng, -spread, spread))};
}

// A point one ulp away from p in a random coordinate and direction.
Point2 oneUlpOff(Rng& rng, Point2 p) {
    double& c = uniformInt(rng, 0, 1) ? p.x : p.y;
    c = std::nextafter(c, uniformInt(rng, 0, 1) ? HUGE_VAL : -HUGE_VAL);
    return p;
}

Scene integerScene(Rng& rng) {
    Scene s = defaultScene();
    for (Point2& p : s.points)
        p = {uniformInt(rng, -400, 400) * 1.0, uniformInt(rng, -400, 400) * 1.0};
    return s;
}

// Any scale from a thousandth to the coordinate bound, anywhere within it.
Scene wideScene(Rng& rng) {
    Scene s = defaultScene();
    const double spread = std::pow(10.0, uniform(rng, -3.0, 6.0));
    const Point2 centre = around(rng, {0.0, 0.0}, COORDINATE_BOUND * uniform(rng, 0.0, 1.0));
    for (Point2& p : s.points) p = around(rng, centre, spread);
    return s;
}

// Control points drawn from two or three places, so several coincide.
Scene coincidentScene(Rng& rng) {
    Scene s = integerScene(rng);
    const Point2 places[3] = {s.points[0], s.points[1], s.points[2]};
    const int distinct = uniformInt(rng, 1, 3);
    for (int i = 0; i < CONTROL_POINT_COUNT; ++i)
        s.points[i] = places[uniformInt(rng, 0, distinct - 1)];
    if (uniformInt(rng, 0, 3) == 0) s.points[QUERY_POINT] = places[0];
    return s;
}

// Control points on one line, in any order, sometimes evenly spaced (radius 0).
Scene collinearScene(Rng& rng) {
    Scene s = integerScene(rng);
    const Point2 a = s.points[0];
    const Point2 d = {uniformInt(rng, -50, 50) * 1.0, uniformInt(rng, -50, 50) * 1.0};
    const bool even = uniformInt(rng, 0, 1) == 0;
    for (int i = 0; i < CONTROL_POINT_COUNT; ++i) {
        const double k = even ? i : uniformInt(rng, -8, 8);
        s.points[i] = {a.x + k * d.x, a.y + k * d.y};
    }
    if (uniformInt(rng, 0, 2) == 0) {
        const double k = uniform(rng, -2.0, 5.0);
        s.points[QUERY_POINT] = {a.x + k * d.x, a.y + k * d.y};
    }
    return s;
}

// A curve far smaller than its distance from the origin, or tiny at the origin itself.
Scene tinyScene(Rng& rng) {
    Scene s = defaultScene();
    const double size = std::pow(10.0, uniform(rng, -12.0, -1.0));
    const double out = uniformInt(rng, 0, 2) == 0 ? 0.0 : COORDINATE_BOUND - 1.0;
    const Point2 centre = {out * (uniformInt(rng, 0, 1) ? 1.0 : -1.0), out};
    for (Point2& p : s.points) p = around(rng, centre, size);
    return s;
}

// Curves 1e-170 to 1e-150 across at the origin: the coordinates are normal numbers, but
// the squared lengths of the short chords round to zero (where the capsule key's
// |cross| / |d| would be 0 / 0).
Scene underflowScene(Rng& rng) {
    Scene s = defaultScene();
    const double size = std::pow(10.0, uniform(rng, -163.0, -159.0));
    for (Point2& p : s.points) p = around(rng, {0.0, 0.0}, size);
    return s;
}

// Q exactly on a table row of the curve, or one ulp beside it.
Scene queryOnRowScene(Rng& rng) {
    Scene s = uniformInt(rng, 0, 1) ? integerScene(rng) : wideScene(rng);
    const Point2 onRow = evaluateRow(testTable(), cubicOf(s), uniformInt(rng, 0, TABLE_STEPS));
    s.points[QUERY_POINT] = uniformInt(rng, 0, 1) ? onRow : oneUlpOff(rng, onRow);
    return s;
}

// Q at the search's reach from P0 (exactly 30000, one ulp either side) or well beyond
// every sample, so whole searches, or their first children, find nothing in reach.
Scene reachScene(Rng& rng) {
    Scene s = integerScene(rng);
    const Point2 p0 = s.points[0];
    switch (uniformInt(rng, 0, 3)) {
        case 0:
            s.points[QUERY_POINT] = {p0.x + 30000.0, p0.y};
            break;
        case 1:
            s.points[QUERY_POINT] = oneUlpOff(rng, {p0.x - 18000.0, p0.y + 24000.0});
            break;
        case 2:
            s.points[QUERY_POINT] = {uniform(rng, 30000.0, COORDINATE_BOUND),
                                     uniform(rng, -1e5, 1e5)};
            break;
        default:
            for (int i = 1; i < CONTROL_POINT_COUNT; ++i) s.points[i] = p0;
            s.points[QUERY_POINT] = {p0.x, p0.y + 30000.0};
    }
    return s;
}

// Coordinates in the subnormal range, some of them zeros of either sign (where a
// min or max that keeps the wrong operand on a tie would show).
Scene subnormalScene(Rng& rng) {
    Scene s = defaultScene();
    const double zeros[2] = {0.0, -0.0};
    for (Point2& p : s.points) {
        p.x = uniformInt(rng, -1000, 1000) * 0x1p-1074;
        p.y = uniformInt(rng, 0, 3) == 0 ? zeros[uniformInt(rng, 0, 1)]
                                         : uniformInt(rng, -1000, 1000) * 0x1p-1070;
        if (uniformInt(rng, 0, 3) == 0) p.x = zeros[uniformInt(rng, 0, 1)];
    }
    return s;
}

std::string describe(const Scene& scene) {
    std::ostringstream out;
    out.precision(17);
    for (const Point2& p : scene.points) out << p.x << ", " << p.y << ", ";
    out << (scene.bound == Bound::Box ? "boxes" : "capsules");
    return out.str();
}

struct Family {
    const char* name;
    int scenes;
    std::function<Scene(Rng&)> make;
};

TEST(SearchBits, MatchesTheReferenceOnEveryScene) {
    const Family families[] = {
        {"integer, +-400", 20000, integerScene},
        {"wide", 6000, wideScene},
        {"coincident", 3000, coincidentScene},
        {"collinear", 3000, collinearScene},
        {"tiny", 3000, tinyScene},
        {"query on a row", 4000, queryOnRowScene},
        {"reach", 2000, reachScene},
        {"subnormal", 2000, subnormalScene},
        {"underflowing squares", 2000, underflowScene},
    };
    auto product = std::make_unique<SearchState>();
    auto ref = std::make_unique<reference::ReferenceState>();
    Rng rng(20261212);
    for (const Family& family : families) {
        for (int i = 0; i < family.scenes; ++i) {
            Scene scene = family.make(rng);
            for (bool box : {false, true}) {
                scene.bound = (box) ? Bound::Box : Bound::Capsule;
                const std::string difference =
                    compareWithReference(*product, *ref, scene, testTable());
                ASSERT_TRUE(difference.empty()) << family.name << " scene " << i << " ("
                                                << describe(scene) << "): " << difference;
            }
        }
    }
}

}  // namespace
