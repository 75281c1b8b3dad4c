/*
 * Checks that searchNearest gives exactly what the viewer's search leaves in its state for the
 * same cubic, query and bound, counters included, and that the exact nearestPoint is never farther
 * than that sampled answer. A query far out of reach must come back not found after a single
 * expansion.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "interact/scene.h"
#include "quillfen.h"
#include "search/search.h"
#include "test_table.h"

using namespace quillfen;

namespace {

// searchNearest is the viewer's search from a fresh state: same figures, same sample.
TEST(PublicApi, SearchNearestReportsTheViewersFigures) {
    const std::array<double, SCENE_NUMBER_COUNT> scenes[] = {
        {-225, -225, -225, 0, 0, 225, 225, 225, -160, 160},
        {-300, 0, -100, 300, 100, -300, 300, 0, 10, 40},
        {-5, 0, -2, 0, -7, 0, -1, 0, -4, 399},
        {29, -124, -13, 57, -173, 185, -358, 186, -361, -214},
    };
    // One state serves all eight runs, so resetSearch before each puts it in the fresh state that
    // searchNearest is compared against.
    const auto state = std::make_unique<SearchState>();
    for (const auto& numbers : scenes) {
        for (const Bound bound : {Bound::Capsule, Bound::Box}) {
            const Scene scene = sceneFromNumbers(numbers, bound);
            resetSearch(*state);
            runNearestSearch(*state, cubicOf(scene), queryPoint(scene), bound, testTable(),
                             [](const SearchNode&) {});
            const SearchResult r = searchNearest(cubicOf(scene), queryPoint(scene), bound);
            ASSERT_TRUE(r.found);
            EXPECT_EQ(r.point.x, state->bestPoint.x);
            EXPECT_EQ(r.point.y, state->bestPoint.y);
            EXPECT_EQ(r.t, state->bestRow / 1024.0);
            EXPECT_EQ(r.distance, state->bestDistance);
            EXPECT_EQ(r.expansions, state->expansions);
            EXPECT_EQ(r.discarded, state->discarded);
            EXPECT_EQ(r.retired, state->retired);
            EXPECT_EQ(r.maxQueue, state->maxQueue);
            EXPECT_LE(nearestPoint(cubicOf(scene), queryPoint(scene)).distance, r.distance);
        }
    }
}

TEST(PublicApi, QueryOutOfReachIsNotFound) {
    // The exact solver still answers: this curve lies flat on the x axis, so from (1e6, 1e6) its
    // nearest point is the end (3, 0), t = 1, though the search finds nothing in reach.
    const SearchResult r = searchNearest({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {1e6, 1e6});
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.expansions, 1);
    EXPECT_EQ(nearestPoint({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {1e6, 1e6}).t, 1.0);
}

}  // namespace
