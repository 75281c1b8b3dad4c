// The recorded trace against the fast search: same figures, same nearest sample, same
// retired nodes in the same order, to the bit; and a trace that reads as the search
// it records (each split is the queue's smallest key, the queue's size is what the
// steps leave waiting, the end is a finest-level piece or an empty queue).
#include "search/search_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "interact/scene.h"
#include "search/figures.h"
#include "search_comparison.h"
#include "test_table.h"

using namespace quillfen;

namespace {

Scene sceneOf(const double (&numbers)[SCENE_NUMBER_COUNT]) {
    Scene s = defaultScene();
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) s.points[i] = {numbers[2 * i], numbers[2 * i + 1]};
    return s;
}

void expectTraceMatchesFastSearch(const Scene& scene, Bound bound) {
    static auto trace = std::make_unique<SearchTrace>();
    static auto ref = std::make_unique<reference::ReferenceState>();
    static auto fast = std::make_unique<SearchState>();
    static auto retired = std::make_unique<RetiredNodes>();
    recordSearchTrace(*trace, *ref, cubicOf(scene), queryPoint(scene), bound, testTable());
    resetSearch(*fast);
    retired->count = 0;
    runNearestSearch(*fast, cubicOf(scene), queryPoint(scene), bound, testTable(), *retired);
    const SearchFigures f = searchFigures(*fast);

    ASSERT_EQ(trace->stepCount, f.expansions);
    EXPECT_EQ(traceDiscarded(*trace), f.discarded);
    ASSERT_EQ(trace->retiredCount, f.retired);
    int maxQueue = 1;
    for (int i = 0; i < trace->stepCount; ++i)
        maxQueue = std::max(maxQueue, trace->steps[i].queueSize);
    EXPECT_EQ(maxQueue, f.maxQueue);
    const TraceSample& best = traceBestAt(*trace, trace->stepCount);
    ASSERT_EQ(best.found, f.found);
    if (f.found) {
        EXPECT_TRUE(comparison_detail::sameBits(best.t, f.t));
        EXPECT_TRUE(comparison_detail::sameBits(best.distance, f.distance));
        EXPECT_TRUE(comparison_detail::sameBits(best.point.x, f.point.x));
        EXPECT_TRUE(comparison_detail::sameBits(best.point.y, f.point.y));
    }
    for (int i = 0; i < trace->retiredCount; ++i) {
        const std::string d = comparison_detail::nodeDifference(
            trace->nodes[trace->retired[i].node], retired->nodes[i]);
        ASSERT_TRUE(d.empty()) << "retired node " << i << ": " << d;
    }

    // The trace read as a search: each step splits the smallest key waiting.
    int queue[QUEUE_CAPACITY];
    for (int k = 0; k <= trace->stepCount; ++k) {
        const int waiting = traceQueueAt(*trace, k, queue);
        if (k > 0 && (k < trace->stepCount || trace->endNode < 0)) {
            ASSERT_EQ(waiting, trace->steps[k - 1].queueSize) << "step " << k;
        }
        const int next = k < trace->stepCount ? trace->steps[k].split : trace->endNode;
        if (next >= 0 && k < trace->stepCount) {
            ASSERT_EQ(trace->nodes[next].key, trace->nodes[queue[0]].key) << "step " << k;
        }
    }
    if (trace->endedFinest) {
        EXPECT_EQ(trace->nodes[trace->endNode].level, MAX_LEVEL);
        EXPECT_EQ(trace->retired[trace->endRetiredFrom].node, trace->endNode);
    } else {
        EXPECT_EQ(trace->endNode, -1);
        EXPECT_EQ(trace->endRetiredFrom, trace->retiredCount);
    }
    // Retirements are in step order, the end's at the last step.
    for (int i = 0; i < trace->retiredCount; ++i) {
        if (i > 0) {
            EXPECT_LE(trace->retired[i - 1].step, trace->retired[i].step);
        }
        if (i >= trace->endRetiredFrom) {
            EXPECT_EQ(trace->retired[i].step, trace->stepCount);
        }
    }
}

TEST(SearchTrace, RecordsTheFastSearch) {
    const double scenes[][SCENE_NUMBER_COUNT] = {
        {-225, -225, -225, 0, 0, 225, 225, 225, -160, 160},     // the default scene
        {29, -124, -13, 57, -173, 185, -358, 186, -361, -214},  // boxes' worst known
        {349, -50, -253, 339, 290, -388, 77, 248, 211, -179},   // boxes miss the nearest
        {0, 0, 10, 0, 20, 0, 30, 0, 40000, 0},                  // out of reach
        {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},                         // a point, Q on it
    };
    for (const auto& numbers : scenes)
        for (Bound bound : {Bound::Capsule, Bound::Box}) {
            SCOPED_TRACE(testing::Message() << numbers[0] << "," << numbers[1] << " "
                                            << (bound == Bound::Box ? "boxes" : "capsules"));
            expectTraceMatchesFastSearch(sceneOf(numbers), bound);
        }
    std::mt19937_64 rng(21);
    std::uniform_int_distribution<int> coordinate(-400, 400);
    for (int i = 0; i < 200; ++i) {
        double numbers[SCENE_NUMBER_COUNT];
        for (double& v : numbers) v = coordinate(rng);
        SCOPED_TRACE(i);
        expectTraceMatchesFastSearch(sceneOf(numbers), i % 2 ? Bound::Box : Bound::Capsule);
    }
}

}  // namespace
