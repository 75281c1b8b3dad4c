// The effort map: each pixel holds the expansions of the search with Q where a drag to
// that pixel puts it, whatever pass reached it; its mark says exactly whether some
// sample lies nearer than the search's answer (checked against a scan of all 1025).
#include "draw/effort_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "interact/scene.h"
#include "interact/view.h"
#include "quillfen.h"
#include "search/bounds.h"
#include "test_table.h"

using namespace quillfen;

namespace {

// The rounded boxes' known scene whose answer is not the nearest sample.
const Scene NOT_NEAREST_SCENE =
    sceneFromNumbers({349, -50, -253, 339, 290, -388, 77, 248, 211, -179}, Bound::Box);

// Whether some sample is strictly nearer q than the search's answer, by scanning them all.
bool scanFindsNearer(const Cubic& curve, Point2 q, Bound bound) {
    const SearchResult answer = searchNearest(curve, q, bound);
    const double best = answer.found ? answer.distance : INITIAL_BEST_DISTANCE;
    for (int k = 0; k <= TABLE_STEPS; ++k)
        if (distanceBetween(evaluateRow(testTable(), curve, k), q) < best) return true;
    return false;
}

struct EffortFixture : ::testing::Test {
    std::unique_ptr<EffortMapWork> work = std::make_unique<EffortMapWork>();
    std::vector<std::uint16_t> expansions;
    std::vector<std::uint8_t> notNearest;

    EffortBuffers buffers(const EffortGrid& grid) {
        expansions.assign(static_cast<std::size_t>(grid.width) * grid.height, 0xffff);
        notNearest.assign(static_cast<std::size_t>(grid.width) * grid.height, 0xff);
        return {expansions.data(), notNearest.data()};
    }
    std::size_t at(const EffortGrid& grid, int i, int j) const {
        return static_cast<std::size_t>(j) * grid.width + i;
    }
};

TEST_F(EffortFixture, EveryPixelHoldsTheSearchOfTheQueryADragThereMakes) {
    // Odd sizes, so the coarse blocks are clipped at the right and bottom edges; a
    // zoomed and moved view, so the pixel's query point has fractions.
    Scene scene = defaultScene();
    scene.windowWidth = 43;
    scene.windowHeight = 29;
    const ViewTransform view = {2.5, {-120.0, 75.0}};
    const EffortGrid grid = {scene.windowWidth, scene.windowHeight, view.center, view.zoom};
    for (Bound bound : {Bound::Capsule, Bound::Box}) {
        SCOPED_TRACE(bound == Bound::Box ? "boxes" : "capsules");
        const EffortBuffers out = buffers(grid);
        effortMap(*work, cubicOf(scene), bound, testTable(), grid, out);
        int least = 1 << 30, most = 0;
        for (int j = 0; j < grid.height; ++j)
            for (int i = 0; i < grid.width; ++i) {
                const Point2 q = windowToScene(scene, view, i, j);
                const Point2 mapped = effortQuery(grid, i, j);
                ASSERT_EQ(mapped.x, q.x);
                ASSERT_EQ(mapped.y, q.y);
                const int want = searchNearest(cubicOf(scene), q, bound).expansions;
                ASSERT_EQ(expansions[at(grid, i, j)], want) << i << "," << j;
                ASSERT_EQ(notNearest[at(grid, i, j)], scanFindsNearer(cubicOf(scene), q, bound));
                least = std::min(least, want);
                most = std::max(most, want);
            }
        EXPECT_LT(least, most);  // the map is not flat: the test says something
    }
}

TEST_F(EffortFixture, PassesFillCoarseBlocksAndRefineWithoutSearchingAPixelTwice) {
    const EffortGrid grid = {20, 12, {0.0, 0.0}, 1.0};
    const Cubic curve = cubicOf(defaultScene());
    const EffortBuffers out = buffers(grid);
    // The coarsest pass, in two slices of rows: one search per 8 x 8 block, each block
    // filled with its top left pixel's value.
    int searches = effortMapRows(*work, curve, Bound::Capsule, testTable(), grid, 0, 0, 5, out);
    searches += effortMapRows(*work, curve, Bound::Capsule, testTable(), grid, 0, 5, 12, out);
    EXPECT_EQ(searches, 3 * 2);
    for (int j = 0; j < grid.height; ++j)
        for (int i = 0; i < grid.width; ++i)
            ASSERT_EQ(expansions[at(grid, i, j)], expansions[at(grid, i / 8 * 8, j / 8 * 8)]);
    int total = searches;
    for (int pass = 1; pass < EFFORT_PASS_COUNT; ++pass)
        total += effortMapRows(*work, curve, Bound::Capsule, testTable(), grid, pass, 0, 12, out);
    EXPECT_EQ(total, grid.width * grid.height);
    // Out-of-range passes and rows do nothing.
    EXPECT_EQ(effortMapRows(*work, curve, Bound::Capsule, testTable(), grid, 4, 0, 12, out), 0);
    EXPECT_EQ(effortMapRows(*work, curve, Bound::Capsule, testTable(), grid, 3, 12, 40, out), 0);
}

TEST_F(EffortFixture, MarksWhereTheBoxesStopShortOfTheNearestSample) {
    const Cubic curve = cubicOf(NOT_NEAREST_SCENE);
    const Point2 q = queryPoint(NOT_NEAREST_SCENE);
    EXPECT_TRUE(effortAt(*work, curve, Bound::Box, testTable(), q).notNearest);
    EXPECT_FALSE(effortAt(*work, curve, Bound::Capsule, testTable(), q).notNearest);
    EXPECT_EQ(effortAt(*work, curve, Bound::Box, testTable(), q).expansions,
              searchNearest(curve, q, Bound::Box).expansions);

    // Around that Q, at a quarter pixel per unit: the marks are those a full scan gives,
    // and there are some.
    const EffortGrid grid = {96, 96, q, 4.0};
    const EffortBuffers out = buffers(grid);
    effortMap(*work, curve, Bound::Box, testTable(), grid, out);
    int marked = 0;
    for (int j = 0; j < grid.height; ++j)
        for (int i = 0; i < grid.width; ++i) {
            const bool nearer = scanFindsNearer(curve, effortQuery(grid, i, j), Bound::Box);
            ASSERT_EQ(notNearest[at(grid, i, j)] != 0, nearer) << i << "," << j;
            marked += nearer ? 1 : 0;
        }
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, grid.width * grid.height);
}

TEST_F(EffortFixture, TheMarkAgreesWithAFullScanOnRandomScenes) {
    // Random scenes, Q anywhere (out of reach too): the retired pieces' keys are all the
    // mark looks at, so a key that is not a lower bound would show here.
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> coordinate(-400.0, 400.0);
    std::uniform_real_distribution<double> far(-40000.0, 40000.0);
    for (int n = 0; n < 4000; ++n) {
        Cubic curve;
        for (Point2& p : curve.p) p = {coordinate(rng), coordinate(rng)};
        const Point2 q =
            n % 50 == 0 ? Point2{far(rng), far(rng)} : Point2{coordinate(rng), coordinate(rng)};
        for (Bound bound : {Bound::Capsule, Bound::Box})
            ASSERT_EQ(effortAt(*work, curve, bound, testTable(), q).notNearest,
                      scanFindsNearer(curve, q, bound))
                << n;
    }
}

}  // namespace
