// Steps of a recorded search on a recording canvas: the last step is the frame itself,
// call for call; an earlier one shows the outlines retired so far as the frame colours
// them, the queue, the piece split next, the halves just made and the best circle.
#include "draw/step_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "draw/frame.h"
#include "interact/scene.h"
#include "recording_canvas.h"
#include "test_table.h"

using namespace quillfen;

namespace {

Scene sceneOf(const double (&numbers)[SCENE_NUMBER_COUNT], Bound bound) {
    Scene s = defaultScene();
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) s.points[i] = {numbers[2 * i], numbers[2 * i + 1]};
    s.bound = bound;
    return s;
}

bool sameBatches(const std::vector<Batch>& a, const std::vector<Batch>& b, std::size_t count) {
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i].primitive != b[i].primitive || !sameColor(a[i].color, b[i].color) ||
            a[i].width != b[i].width || a[i].transformDepth != b[i].transformDepth ||
            a[i].vertices.size() != b[i].vertices.size())
            return false;
        for (std::size_t v = 0; v < a[i].vertices.size(); ++v)
            if (a[i].vertices[v].x != b[i].vertices[v].x ||
                a[i].vertices[v].y != b[i].vertices[v].y ||
                !sameColor(a[i].vertices[v].color, b[i].vertices[v].color))
                return false;
    }
    return true;
}

struct StepFixture : ::testing::Test {
    std::unique_ptr<SearchTrace> trace = std::make_unique<SearchTrace>();
    std::unique_ptr<reference::ReferenceState> ref = std::make_unique<reference::ReferenceState>();
    std::unique_ptr<SearchState> search = std::make_unique<SearchState>();

    void record(const Scene& scene) {
        recordSearchTrace(*trace, *ref, cubicOf(scene), queryPoint(scene), scene.bound,
                          testTable());
    }
    RecordingCanvas frame(const Scene& scene, const OutlineStyle& style) {
        RecordingCanvas canvas;
        resetSearch(*search);
        drawFrame(canvas, cubicOf(scene), queryPoint(scene), style, testTable(), *search);
        return canvas;
    }
    RecordingCanvas step(const Scene& scene, int k, const OutlineStyle& style, int marked = -1) {
        RecordingCanvas canvas;
        drawTraceStep(canvas, cubicOf(scene), *trace, k, style, testTable(), marked);
        return canvas;
    }
    // The batches drawn in `color` at `width`.
    static int batchesIn(const RecordingCanvas& c, const Rgb& color, double width) {
        int n = 0;
        for (const Batch& b : c.batches) n += sameColor(b.color, color) && b.width == width;
        return n;
    }
};

const double SCENES[][SCENE_NUMBER_COUNT] = {
    {-225, -225, -225, 0, 0, 225, 225, 225, -160, 160},     // the default scene
    {29, -124, -13, 57, -173, 185, -358, 186, -361, -214},  // boxes' worst known
    {0, 0, 10, 0, 20, 0, 30, 0, 40000, 0},                  // out of reach: the queue runs dry
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},                         // a point, Q on it
};

TEST_F(StepFixture, LastStepIsTheFrameCallForCall) {
    for (const auto& numbers : SCENES)
        for (Bound bound : {Bound::Capsule, Bound::Box})
            for (const OutlineStyle& style : {OutlineStyle{bound, false, OutlineColors::ByOrder},
                                              OutlineStyle{bound, true, OutlineColors::ByOrder},
                                              OutlineStyle{bound, false, OutlineColors::ByLevel}}) {
                SCOPED_TRACE(testing::Message()
                             << numbers[0] << " bound " << int(bound) << " hidden " << style.hidden
                             << " colours " << int(style.colors));
                const Scene scene = sceneOf(numbers, bound);
                record(scene);
                const RecordingCanvas expected = frame(scene, style);
                const RecordingCanvas got = step(scene, trace->stepCount, style);
                ASSERT_EQ(got.batches.size(), expected.batches.size());
                EXPECT_TRUE(sameBatches(got.batches, expected.batches, expected.batches.size()));
                // Beyond the last step is the last step.
                EXPECT_TRUE(sameBatches(step(scene, trace->stepCount + 5, style).batches,
                                        expected.batches, expected.batches.size()));
            }
}

TEST_F(StepFixture, EarlierStepsShowTheSearchSoFar) {
    for (Bound bound : {Bound::Capsule, Bound::Box}) {
        SCOPED_TRACE(bound == Bound::Box ? "boxes" : "capsules");
        const Scene scene = sceneOf(SCENES[0], bound);
        record(scene);
        const OutlineStyle style{bound, false, OutlineColors::ByOrder};
        const RecordingCanvas finished = frame(scene, style);
        // One region is 3 batches as a capsule (two sides, two caps: lines and two arcs)
        // and 5 as a rounded box (sides and four corners) in this scene.
        const int perPiece = bound == Bound::Box ? 5 : 3;
        int queue[QUEUE_CAPACITY];
        ASSERT_GT(trace->stepCount, 3);
        for (int k = 0; k < trace->stepCount; ++k) {
            SCOPED_TRACE(k);
            const RecordingCanvas c = step(scene, k, style);
            int retired = 0;
            while (retired < trace->retiredCount && trace->retired[retired].step <= k) ++retired;
            // The outlines retired so far: the finished frame's first ones, coloured alike.
            EXPECT_TRUE(sameBatches(c.batches, finished.batches,
                                    static_cast<std::size_t>(retired * perPiece)));
            EXPECT_FALSE(sameColor(c.batches[retired * perPiece].color, outlineColor(retired)));
            // Every piece waiting but the next is drawn as waiting; the next is marked.
            const int waiting = traceQueueAt(*trace, k, queue);
            const int queuedChildren =
                k > 0 ? int(trace->steps[k - 1].queued[0]) + int(trace->steps[k - 1].queued[1]) : 0;
            EXPECT_EQ(batchesIn(c, QUEUE_COLOR, QUEUE_WIDTH), (waiting - 1) * perPiece);
            EXPECT_EQ(batchesIn(c, QUEUE_COLOR, CHILD_WIDTH), queuedChildren * perPiece);
            EXPECT_EQ(batchesIn(c, DISCARDED_COLOR, CHILD_WIDTH),
                      (2 - queuedChildren) * perPiece * (k > 0 ? 1 : 0));
            EXPECT_EQ(batchesIn(c, SPLIT_COLOR, SPLIT_WIDTH), k > 0 ? perPiece : 0);
            EXPECT_EQ(batchesIn(c, NEXT_COLOR, NEXT_WIDTH), perPiece);
            EXPECT_EQ(batchesIn(c, MARK_COLOR, MARK_WIDTH), 0);
            // The best circle: every vertex at the best distance from Q.
            const TraceSample& best = traceBestAt(*trace, k);
            ASSERT_TRUE(best.found);
            int circles = 0;
            for (const Batch& b : c.batches) {
                if (b.primitive == Primitive::Points || !sameColor(b.color, CONNECTOR_COLOR) ||
                    b.width != KEY_CIRCLE_WIDTH)
                    continue;
                ++circles;
                for (const RecordedVertex& v : b.vertices)
                    EXPECT_NEAR(std::hypot(v.x - trace->q.x, v.y - trace->q.y), best.distance,
                                1e-9 * best.distance);
            }
            EXPECT_EQ(circles, 1);
            // Last come the curve and the points, as in the frame; the best sample and
            // the midpoint just sampled are points too.
            const Batch& points = c.batches.back();
            ASSERT_EQ(points.primitive, Primitive::Points);
            EXPECT_EQ(points.vertices.size(), 5u);
            const Batch& extra = c.batches[c.batches.size() - 2];
            ASSERT_EQ(extra.primitive, Primitive::Points);
            EXPECT_EQ(extra.vertices.size(), k > 0 ? 2u : 1u);
            EXPECT_EQ(extra.vertices.back().x, best.point.x);
            EXPECT_EQ(extra.vertices.back().y, best.point.y);
        }
        // A marked piece is drawn over the rest; a node that is not there marks nothing.
        EXPECT_EQ(batchesIn(step(scene, 2, style, 0), MARK_COLOR, MARK_WIDTH), perPiece);
        EXPECT_EQ(batchesIn(step(scene, 2, style, POOL_CAPACITY), MARK_COLOR, MARK_WIDTH), 0);
        // Hidden outlines hide the retired ones only.
        const RecordingCanvas hidden = step(scene, 3, {bound, true, OutlineColors::ByOrder});
        EXPECT_EQ(batchesIn(hidden, NEXT_COLOR, NEXT_WIDTH), perPiece);
        EXPECT_EQ(batchesIn(hidden, outlineColor(0), OUTLINE_WIDTH), 0);
    }
}

TEST_F(StepFixture, OutOfReachShowsNoBestCircle) {
    const Scene scene = sceneOf(SCENES[2], Bound::Capsule);
    record(scene);
    ASSERT_FALSE(trace->endedFinest);
    ASSERT_GT(trace->stepCount, 0);
    const RecordingCanvas c = step(scene, 0, {});
    EXPECT_EQ(batchesIn(c, CONNECTOR_COLOR, KEY_CIRCLE_WIDTH), 0);
    EXPECT_EQ(batchesIn(c, CONNECTOR_COLOR, CONNECTOR_WIDTH), 0);
    for (const Batch& b : c.batches)
        for (const RecordedVertex& v : b.vertices) EXPECT_TRUE(std::isfinite(v.x + v.y));
}

}  // namespace
