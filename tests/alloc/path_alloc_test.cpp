// path_alloc_test.cpp — queries on a built path never touch the heap.
//
// A path of every segment kind is built (which may allocate) before the count starts;
// then thousands of queries run: nearestPoint, nearestPoints, pointsWithin into the
// caller's span, a query whose equally near segments overflow the search's queue, and
// queries drawn through a canvas as the page draws them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "counting_allocator.h"
#include "draw/affine_canvas.h"
#include "draw/path_frame.h"
#include "path/path.h"

using namespace quillfen;

namespace {

TEST(PathAllocation, QueriesOnABuiltPathAllocateNothing) {
    const PathFromData read = readPath(
        "M 20 20 H 180 A 30 30 0 0 1 210 50 V 150 C 210 190 150 210 110 210 Q 50 210 20 170 Z "
        "M 70 70 l 80 0 0 70 -80 0 z m 10 10 s 10 -20 20 0 t 20 0 a 5 8 30 1 0 10 10");
    ASSERT_EQ(read.error, "");
    std::vector<Segment> squares;
    for (int i = 0; i < 1024; ++i)
        for (Point2 corner : {Point2{-10, -10}, Point2{10, -10}, Point2{10, 10}, Point2{-10, 10}})
            squares.push_back(lineSegment(corner, {-corner.y, corner.x}));
    const Path crowded(squares);

    std::mt19937 random(20);
    std::uniform_real_distribution<double> coordinate(-50.0, 300.0);
    std::vector<Point2> queries(4096);
    for (Point2& q : queries) q = {coordinate(random), coordinate(random)};
    std::vector<PathNearest> answers(queries.size());
    std::vector<PathNearest> hits(8);

    double sum = 0.0;
    const AllocationCounts before = allocationCounts();
    for (const Point2& q : queries) {
        sum += nearestPoint(read.path, q).distance;
        sum += static_cast<double>(pointsWithin(read.path, q, 40.0, hits));
    }
    nearestPoints(read.path, queries, answers);
    sum += nearestPoint(crowded, {0.0, 0.0}).distance;
    // Drawing a query, as the page draws one, placed y down.
    NullCanvas nothing;
    AffineCanvas placed(nothing, 3.0, 4.0, 2.0, -2.0);
    for (int i = 0; i < 64; ++i)
        sum +=
            drawPathFrame(placed, read.path, queries[static_cast<std::size_t>(i)]).answer.distance;
    const AllocationCounts during = allocationCounts() - before;
    EXPECT_EQ(during.total(), 0u);
    EXPECT_GT(sum, 0.0);
    EXPECT_EQ(answers.back().distance, nearestPoint(read.path, queries.back()).distance);
}

}  // namespace
