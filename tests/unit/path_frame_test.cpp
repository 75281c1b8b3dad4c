// path_frame_test.cpp — a path query described to a canvas, and the path mode's placement
// and drag: layers in order, the fade, a connected outline as one strip, the y-down map.
#include "draw/path_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "draw/affine_canvas.h"
#include "interact/path_input.h"
#include "recording_canvas.h"

using namespace quillfen;

namespace {

// A square with a cubic bulge on its bottom side, closed by Z.
constexpr const char* SQUARE = "M0 0 C 3 -2 7 -2 10 0 L 10 10 H 0 Z";

Rgb rgb8(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

bool sameColor8(const Rgb& a, const Rgb& b) {
    return colorChannel8(a.r) == colorChannel8(b.r) && colorChannel8(a.g) == colorChannel8(b.g) &&
           colorChannel8(a.b) == colorChannel8(b.b);
}

TEST(PathFrame, LayersRegionsThenPathThenConnectorAndPoints) {
    const PathFromData read = readPath(SQUARE);
    ASSERT_EQ(read.error, "");
    RecordingCanvas canvas;
    // Flattened within 0.01: the cubic's second differences are sqrt(5) long, so it takes
    // ceil(sqrt(6 sqrt(5) / 0.08)) = 13 pieces.
    const PathFrame frame = drawPathFrame(canvas, read.path, {12, 5}, true, 0.01);
    EXPECT_EQ(frame.answer.segment, 1);
    EXPECT_EQ(frame.answer.distance, 2.0);
    ASSERT_GT(frame.regions, 1);
    ASSERT_EQ(canvas.batches.size(), static_cast<std::size_t>(frame.regions) + 3);

    // Each region a rectangle of four sides, fading from the first retired to the last.
    for (int k = 0; k < frame.regions; ++k) {
        const Batch& b = canvas.batches[k];
        EXPECT_EQ(b.primitive, Primitive::Lines);
        EXPECT_EQ(b.vertices.size(), 8u);
        EXPECT_TRUE(sameColor(b.color, pathRegionColor(k, frame.regions)));
        EXPECT_EQ(b.width, PATH_REGION_WIDTH);
    }
    EXPECT_TRUE(sameColor8(canvas.batches.front().color, rgb8(190, 210, 255)));
    EXPECT_TRUE(sameColor8(canvas.batches[frame.regions - 1].color, rgb8(20, 60, 180)));
    const Batch& root = canvas.batches.front();  // the whole path's box: 0..10 by -2..10
    EXPECT_EQ(root.vertices[0].x, 0.0);
    EXPECT_EQ(root.vertices[0].y, -2.0);
    EXPECT_EQ(root.vertices[3].x, 10.0);
    EXPECT_EQ(root.vertices[3].y, 10.0);

    // The outline: one strip, as each segment starts where the last ended; the cubic in
    // 13 pieces, lines by their ends, ending where it began.
    const Batch& outline = canvas.batches[frame.regions];
    EXPECT_EQ(outline.primitive, Primitive::LineStrip);
    EXPECT_TRUE(sameColor(outline.color, PATH_COLOR));
    EXPECT_EQ(outline.vertices.size(), 1u + 13u + 3u);
    EXPECT_EQ(outline.vertices[13].x, 10.0);  // the cubic's end
    EXPECT_EQ(outline.vertices.back().x, 0.0);
    EXPECT_EQ(outline.vertices.back().y, 0.0);

    const Batch& connector = canvas.batches[frame.regions + 1];
    EXPECT_EQ(connector.primitive, Primitive::Lines);
    EXPECT_TRUE(sameColor(connector.color, PATH_CONNECTOR_COLOR));
    ASSERT_EQ(connector.vertices.size(), 2u);
    EXPECT_EQ(connector.vertices[1].x, 10.0);
    EXPECT_EQ(connector.vertices[1].y, 5.0);

    const Batch& points = canvas.batches.back();
    EXPECT_EQ(points.primitive, Primitive::Points);
    ASSERT_EQ(points.vertices.size(), 2u);
    EXPECT_TRUE(sameColor(points.vertices[0].color, PATH_CONNECTOR_COLOR));
    EXPECT_TRUE(sameColor(points.vertices[1].color, PATH_QUERY_COLOR));
    EXPECT_EQ(points.vertices[1].x, 12.0);

    // Hidden regions: the rest as before, the same answer and figures.
    RecordingCanvas bare;
    const PathFrame hidden = drawPathFrame(bare, read.path, {12, 5}, false);
    EXPECT_EQ(bare.batches.size(), 3u);
    EXPECT_EQ(hidden.regions, frame.regions);
    EXPECT_EQ(hidden.pruned, frame.pruned);
    EXPECT_EQ(hidden.answer.point.x, frame.answer.point.x);
}

TEST(PathFrame, SeparateSubpathsAreSeparateStripsAndArcsAreFollowed) {
    const PathFromData read = readPath("M0 0 L 10 0 M 20 0 A 5 5 0 0 1 30 0");
    ASSERT_EQ(read.error, "");
    RecordingCanvas canvas;
    canvas.segments(read.path.segments(), 0.05);
    ASSERT_EQ(canvas.batches.size(), 2u);
    EXPECT_EQ(canvas.batches[0].vertices.size(), 2u);
    const std::vector<RecordedVertex>& arc = canvas.batches[1].vertices;
    // A half circle of radius 5 within 0.05: pieces of at most sqrt(8 * 0.05 / 5) radians.
    EXPECT_EQ(arc.size(),
              1u + static_cast<std::size_t>(std::ceil(std::numbers::pi / std::sqrt(8 * 0.05 / 5))));
    for (std::size_t i = 1; i < arc.size(); ++i) {  // each chord's middle within 0.05
        const double mx = (arc[i - 1].x + arc[i].x) / 2 - 25.0;
        const double my = (arc[i - 1].y + arc[i].y) / 2;
        EXPECT_LE(5.0 - std::hypot(mx, my), 0.05);
    }
    for (const RecordedVertex& v : arc)  // every vertex on the circle of radius 5 about (25, 0)
        EXPECT_NEAR(std::hypot(v.x - 25.0, v.y), 5.0, 1e-12);
    EXPECT_EQ(arc.back().x, 30.0);
}

TEST(AffineCanvas, MapsAfterItsOwnTransformsWithYTurnedOver) {
    RecordingCanvas inner;
    AffineCanvas placed(inner, 100, 50, 2, -2);
    placed.rectangle(0, 0, 10, 5);
    placed.pushTransform(1, 1, 3);
    placed.begin(Primitive::Points);
    placed.vertex(1, 2);  // (4, 7) in the path, (108, 36) in the scene
    placed.end();
    placed.popTransform();
    ASSERT_EQ(inner.batches.size(), 2u);
    EXPECT_EQ(inner.batches[0].vertices[0].x, 100.0);
    EXPECT_EQ(inner.batches[0].vertices[0].y, 50.0);
    EXPECT_EQ(inner.batches[0].vertices[3].x, 120.0);
    EXPECT_EQ(inner.batches[0].vertices[3].y, 40.0);
    EXPECT_EQ(inner.batches[1].vertices[0].x, 108.0);
    EXPECT_EQ(inner.batches[1].vertices[0].y, 36.0);
}

TEST(PathInput, PlacementFitsTheBoxAndMapsBothWays) {
    const PathPlacement p = placePath({0, 0}, {100, 50}, 800, 800);
    EXPECT_EQ(p.scale, 7.2);
    const Point2 middle = pathToScene(p, {50, 25});
    EXPECT_EQ(middle.x, 0.0);
    EXPECT_EQ(middle.y, 0.0);
    EXPECT_GT(pathToScene(p, {50, 0}).y, 0.0);  // the path's top is up on screen
    const Point2 back = sceneToPath(p, pathToScene(p, {12.5, 40}));
    EXPECT_NEAR(back.x, 12.5, 1e-12);
    EXPECT_NEAR(back.y, 40.0, 1e-12);
    // A single point keeps one unit a pixel; an empty box sits at the origin.
    EXPECT_EQ(placePath({3, 3}, {3, 3}, 800, 800).scale, 1.0);
    EXPECT_EQ(placePath({1, 1}, {0, 0}, 800, 800).tx, 0.0);
}

TEST(PathInput, QIsPickedWithinReachAndDraggedUnderThePointer) {
    Scene window = defaultScene();
    PathScene path;
    path.placement = placePath({0, 0}, {100, 100}, 800, 800);
    path.query = {50, 50};  // window pixel (400, 400)
    const ViewTransform view;
    pickPathQuery(path, window, view, 406, 400, 0.0);  // a mouse 6 pixels off: too far
    EXPECT_FALSE(path.selected);
    EXPECT_FALSE(dragPathQuery(path, window, view, 500, 500));
    EXPECT_EQ(path.query.x, 50.0);
    pickPathQuery(path, window, view, 406, 400, 24.0);  // a finger: within its reach
    EXPECT_TRUE(path.selected);
    dropPathQuery(path);
    pickPathQuery(path, window, view, 404, 403, 0.0);
    ASSERT_TRUE(path.selected);
    EXPECT_TRUE(dragPathQuery(path, window, view, 472, 436));
    EXPECT_NEAR(path.query.x, 60.0, 1e-12);
    EXPECT_NEAR(path.query.y, 55.0, 1e-12);
    // A path as large as the bound, zoomed out: Q stays within the bound however far out.
    path.placement = placePath({-COORDINATE_BOUND, -COORDINATE_BOUND},
                               {COORDINATE_BOUND, COORDINATE_BOUND}, 800, 800);
    const ViewTransform far{MIN_ZOOM, {-COORDINATE_BOUND, 0}};
    EXPECT_TRUE(dragPathQuery(path, window, far, 0, 400));
    EXPECT_EQ(path.query.x, -COORDINATE_BOUND);
}

}  // namespace
