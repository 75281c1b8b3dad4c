#include "web/path_batch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quillfen;

namespace {

using Segment = std::pair<Point2, Point2>;

// What the strokes drew: every segment, in order, as moveTo/lineTo would draw them.
struct Strokes {
    std::vector<Segment> segments;
    int calls = 0;
    int largest = 0;
};

void record(const double* positions, const std::uint8_t* moves, int count, void* context) {
    Strokes& strokes = *static_cast<Strokes*>(context);
    ++strokes.calls;
    if (count > strokes.largest) strokes.largest = count;
    Point2 pen{};
    for (int i = 0; i < count; ++i) {
        const Point2 p = {positions[2 * i], positions[2 * i + 1]};
        if (!moves[i]) strokes.segments.push_back({pen, p});
        pen = p;
    }
}

struct Batch {
    bool strip;
    int vertices;
};

// Feeds the batches through a PathBatch and, independently, lists the segments they
// describe: a strip joins each vertex to the next, separate segments pair them up (an
// unpaired last vertex draws nothing).
void expectSameSegments(const std::vector<Batch>& batches) {
    Strokes strokes;
    PathBatch path(record, &strokes);
    std::vector<Segment> expected;
    int n = 0;
    for (const Batch& b : batches) {
        path.beginBatch(b.strip);
        std::vector<Point2> points;
        for (int i = 0; i < b.vertices; ++i, ++n) points.push_back({n * 1.0, (n * 7 % 13) * 0.5});
        for (const Point2& p : points) path.add(p);
        for (int i = 0; i + 1 < b.vertices; i += b.strip ? 1 : 2)
            expected.push_back({points[i], points[i + 1]});
    }
    path.flush();
    EXPECT_LE(strokes.largest, PathBatch::PATH_CAPACITY);
    ASSERT_EQ(strokes.segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(strokes.segments[i].first == expected[i].first) << i;
        EXPECT_TRUE(strokes.segments[i].second == expected[i].second) << i;
    }
}

TEST(PathBatch, StrokesExactlyTheSegmentsAcrossFullPaths) {
    const std::vector<std::vector<Batch>> cases = {
        {{true, 65}},                                                 // the curve: one stroke
        {{true, 2500}},                                               // a strip cut twice
        {{false, 3000}},                                              // segments, cut between pairs
        {{true, 3}, {false, 2500}},                                   // ... and cut inside a pair
        {{false, 8}, {true, 32}, {true, 31}, {true, 1}, {false, 1}},  // one capsule outline
        {{true, 1}},                                                  // a lone vertex draws nothing
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameSegments(cases[i]);
    }
    // Many outlines of one colour share paths: 100 of 76 vertices in 8 strokes.
    Strokes strokes;
    PathBatch path(record, &strokes);
    for (int k = 0; k < 100; ++k) {
        path.beginBatch(false);
        for (int i = 0; i < 8; ++i) path.add({1.0 * i, 1.0 * k});
        for (int arc = 0; arc < 4; ++arc) {
            path.beginBatch(true);
            for (int i = 0; i < 17; ++i) path.add({1.0 * i, -1.0 * k});
        }
    }
    path.flush();
    EXPECT_EQ(strokes.calls, 8);
}

}  // namespace
