// path_test.cpp — the nearest point of whole paths against an independent reference.
//
// reference_cases.h holds paths of lines, quadratics, cubics and arcs (random, scaled
// by 1e-6, a few units long near +-1e6, and degenerate ones) with each query's true
// nearest distance worked out at 60 digits by tests/path/make_reference.py. Every
// answer must meet the accuracy contract and name the reference's segment wherever the
// runner-up is farther than the tolerance; the index must give exactly what solving
// every segment gives.
#include "path/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <thread>
#include <vector>

#include "../path/reference_cases.h"

using namespace quillfen;

namespace {

Segment fromReference(const reference::Segment& r) {
    const double* v = r.v;
    switch (r.kind) {
        case 0:
            return lineSegment({v[0], v[1]}, {v[2], v[3]});
        case 1:
            return quadraticSegment({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
        case 2:
            return cubicSegment({{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}}});
        default:
            return arcSegment({{v[0], v[1]}, v[2], v[3], v[4], v[5], v[6], v[7]});
    }
}

std::vector<Segment> referencePath(const reference::Path& p) {
    std::vector<Segment> segments;
    for (int i = 0; i < p.count; ++i) {
        Segment s = fromReference(reference::SEGMENTS[p.first + i]);
        s.command = i;
        segments.push_back(s);
    }
    return segments;
}

double ulp(double x) {
    return std::nextafter(x, std::numeric_limits<double>::infinity()) - x;
}

// 1e-12 d* + 4 ulp(E), E the extent of the path (arcs: their box and centre) and q.
double tolerance(const Path& path, Point2 q, double exact) {
    Box2 box = path.bounds();
    const auto add = [&box](Point2 p) {
        box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y)};
        box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y)};
    };
    add(q);
    for (const Segment& s : path.segments()) {
        if (s.kind == SegmentKind::Arc) add(s.arc.centre);
    }
    const double extent = std::max(box.hi.x - box.lo.x, box.hi.y - box.lo.y);
    return 1e-12 * exact + 4.0 * ulp(extent);
}

// Every segment solved, the nearest kept; ties to the lowest segment.
PathNearest bruteForce(const Path& path, Point2 q) {
    PathNearest best{-1, -1, 0.0, q, std::numeric_limits<double>::infinity(), 0, 0};
    const std::span<const Segment> segments = path.segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const SegmentNearest n = segmentNearest(segments[i], q);
        if (n.distance < best.distance)
            best = {static_cast<int>(i), segments[i].command, n.t, n.point, n.distance, 0, 0};
    }
    return best;
}

const std::vector<Path>& referencePaths() {
    static const std::vector<Path> paths = [] {
        std::vector<Path> built;
        for (const reference::Path& p : reference::PATHS) built.emplace_back(referencePath(p));
        return built;
    }();
    return paths;
}

TEST(PathReference, EveryQueryMeetsTheContractAndFindsTheSegment) {
    std::map<std::string, int> checked;
    for (const reference::Query& r : reference::QUERIES) {
        const reference::Path& info = reference::PATHS[r.path];
        const Path& path = referencePaths()[static_cast<std::size_t>(r.path)];
        const Point2 q = {r.qx, r.qy};
        const PathNearest answer = nearestPoint(path, q);
        const double allowed = tolerance(path, q, r.distance);
        SCOPED_TRACE(::testing::Message() << info.set << " path " << r.path << " kind "
                                          << int(path.segments()[r.segment].kind) << " q = ("
                                          << r.qx << ", " << r.qy << ")");
        EXPECT_LE(std::fabs(answer.distance - r.distance), allowed)
            << "distance " << answer.distance << " against " << r.distance;
        if (r.runnerUp < 0.0 || r.runnerUp - r.distance > 2.0 * allowed) {
            EXPECT_EQ(answer.segment, r.segment);
        }
        ++checked[info.set];
    }
    for (const char* set : {"random", "tiny", "far", "degenerate"})
        EXPECT_GT(checked[set], 10) << set;
}

TEST(PathIndex, GivesWhatSolvingEverySegmentGives) {
    for (const reference::Query& r : reference::QUERIES) {
        const Path& path = referencePaths()[static_cast<std::size_t>(r.path)];
        const Point2 q = {r.qx, r.qy};
        const PathNearest answer = nearestPoint(path, q);
        const PathNearest expected = bruteForce(path, q);
        ASSERT_EQ(answer.segment, expected.segment) << "path " << r.path;
        EXPECT_EQ(answer.t, expected.t);
        EXPECT_EQ(answer.distance, expected.distance);
        EXPECT_EQ(answer.command, expected.command);
        EXPECT_LE(answer.segmentsSolved, static_cast<int>(path.segments().size()));
    }
}

// A short arc of a wide ellipse (5e-4 long, radii 4 and 5) is worked out from its
// centre and misses its own end by about 8e-16; the line before it, ending there, is
// the nearer. The index must not let the arc's end cut the line off.
TEST(PathIndex, AShortArcOfAWideEllipseDoesNotHideTheNearerLine) {
    const PathFromData read = readPath("M0 0 -.5e-3 0 A4 5 30 0 1 0 0");
    ASSERT_TRUE(read.error.empty()) << read.error;
    const Path& path = read.path;
    ASSERT_EQ(path.segments().size(), 2u);
    for (const Point2 q : {path.segments()[1].p[1], Point2{0.0, 0.0}}) {
        const PathNearest answer = nearestPoint(path, q);
        const PathNearest expected = bruteForce(path, q);
        EXPECT_EQ(answer.segment, expected.segment);
        EXPECT_EQ(answer.distance, expected.distance);
    }
}

// Thousands of segments exactly as near as each other, q at the centre of a square
// whose sides repeat, fill the queue; the answer is still the lowest of them.
TEST(PathIndex, EquallyNearSegmentsFillTheQueueAndTheLowestWins) {
    std::vector<Segment> segments;
    const auto square = [&segments](double r, int copies) {
        const Point2 corners[4] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
        for (int i = 0; i < copies; ++i)
            for (int side = 0; side < 4; ++side)
                segments.push_back(lineSegment(corners[side], corners[(side + 1) % 4]));
    };
    square(11.0, 25);    // segments 0..99, farther
    square(10.0, 1024);  // 100..4195, all at 10
    const Path path(segments);
    const PathNearest answer = nearestPoint(path, {0.0, 0.0});
    EXPECT_EQ(answer.segment, 100);
    EXPECT_EQ(answer.distance, 10.0);
    EXPECT_EQ(answer.t, 0.5);
    for (const Point2 q : {Point2{0.5, -10.75}, Point2{3.0, 10.25}, Point2{-30.0, 1.0}}) {
        const PathNearest near = nearestPoint(path, q);
        const PathNearest expected = bruteForce(path, q);
        EXPECT_EQ(near.segment, expected.segment);
        EXPECT_EQ(near.distance, expected.distance);
    }
}

TEST(PathIndex, PointsWithinListsEverySegmentInReachNearestFirst) {
    for (std::size_t p = 0; p < referencePaths().size(); ++p) {
        const Path& path = referencePaths()[p];
        const Box2 box = path.bounds();
        const Point2 q = (box.lo + box.hi) * 0.5;
        const double radius = 0.3 * std::max(box.hi.x - box.lo.x, box.hi.y - box.lo.y);
        std::vector<PathNearest> expected;
        for (std::size_t i = 0; i < path.segments().size(); ++i) {
            const SegmentNearest n = segmentNearest(path.segments()[i], q);
            if (n.distance <= radius)
                expected.push_back({static_cast<int>(i), path.segments()[i].command, n.t, n.point,
                                    n.distance, 0, 0});
        }
        std::sort(expected.begin(), expected.end(), [](const PathNearest& a, const PathNearest& b) {
            return a.distance < b.distance || (a.distance == b.distance && a.segment < b.segment);
        });
        std::vector<PathNearest> all(path.segments().size() + 1);
        const std::size_t count = pointsWithin(path, q, radius, all);
        ASSERT_EQ(count, expected.size()) << "path " << p;
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(all[i].segment, expected[i].segment);
            EXPECT_EQ(all[i].distance, expected[i].distance);
        }
        // Room for two: the count is still every hit, the two nearest are kept.
        std::vector<PathNearest> two(2);
        EXPECT_EQ(pointsWithin(path, q, radius, two), expected.size());
        for (std::size_t i = 0; i < std::min<std::size_t>(2, count); ++i)
            EXPECT_EQ(two[i].segment, expected[i].segment);
    }
    const Path& first = referencePaths()[0];
    std::vector<PathNearest> out(4);
    EXPECT_EQ(pointsWithin(first, {0, 0}, -1.0, out), 0u);
    EXPECT_EQ(pointsWithin(first, {0, 0}, std::nan(""), out), 0u);
}

TEST(PathIndex, ManyQueriesAndThreadsAgreeWithSingleQueries) {
    const Path& path = referencePaths()[3];
    std::vector<Point2> queries;
    for (const reference::Query& r : reference::QUERIES)
        if (r.path == 3) queries.push_back({r.qx, r.qy});
    std::vector<PathNearest> batch(queries.size());
    nearestPoints(path, queries, batch);
    std::vector<std::vector<PathNearest>> threaded(4, std::vector<PathNearest>(queries.size()));
    std::vector<std::thread> threads;
    for (auto& out : threaded)
        threads.emplace_back([&path, &queries, &out] { nearestPoints(path, queries, out); });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const PathNearest single = nearestPoint(path, queries[i]);
        EXPECT_EQ(batch[i].segment, single.segment);
        EXPECT_EQ(batch[i].distance, single.distance);
        for (const auto& out : threaded) EXPECT_EQ(out[i].distance, single.distance);
    }
}

TEST(PathIndex, AnEmptyPathAnswersNoSegment) {
    const Path path{std::vector<Segment>{}};
    const PathNearest answer = nearestPoint(path, {1, 2});
    EXPECT_EQ(answer.segment, -1);
    EXPECT_TRUE(std::isinf(answer.distance));
    std::vector<PathNearest> out(2);
    EXPECT_EQ(pointsWithin(path, {1, 2}, 10.0, out), 0u);
}

}  // namespace
