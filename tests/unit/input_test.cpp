/*
 * Unit tests for how a Scene reacts to pointer, finger, drag and key input, and for the projection
 * and ViewTransform zoom mappings. Each test builds its own scene with defaultScene, feeds window
 * pixels to pickPoint, pickNearestPoint, handleMouse or handleMotion, then checks scene.selected
 * and scene.points. The first group works at 1:1 in the default 800 x 800 window. The second group
 * passes a ViewTransform, so reach, drags and the coordinate bound are checked at zoom. A drag
 * moves only the selected point, set by a press or written directly.
 */
#include "interact/input.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "interact/scene.h"
#include "interact/view.h"

using namespace quillfen;

namespace {

// Window pixel of a scene point in the default 800 x 800 window.
int pixelX(double x) {
    // Scene x 0 is column 400, half the default width, and the cast truncates toward zero: scene x
    // -225 gives column 175.
    return 400 + static_cast<int>(x);
}
int pixelY(double y) {
    // Rows grow downward, so y is subtracted: scene y 160 is row 240 and -225 is row 625.
    return 400 - static_cast<int>(y);
}

// One left press near P0, given as an offset in pixels. The number in each label is the squared
// pixel distance.
struct PickCase {
    const char* what;
    int dx, dy;  // pointer offset from P0 in pixels
    int expected;
};

// The cases put the cut-off between squared distances 25 and 32: 5 px straight or (3, 4) picks,
// while (4, 4) and 6 px miss.
TEST(Input, PicksWithinReachOnly) {
    const PickCase cases[] = {
        {"on the point", 0, 0, 0},
        {"5 px right (25)", 5, 0, 0},
        {"6 px right (36)", 6, 0, NO_SELECTION},
        {"3, 4 px off (25)", 3, 4, 0},
        {"4, 4 px off (32)", 4, 4, NO_SELECTION},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene = defaultScene();
        handleMouse(scene, MouseButton::Left, ButtonState::Down, pixelX(-225) + c.dx,
                    pixelY(-225) + c.dy);
        EXPECT_EQ(scene.selected, c.expected);
    }
}

// Index 1 is moved onto P3 at pixel (625, 175), and 3 is expected to be picked. Q, put on the same
// spot, is then expected over 3.
TEST(Input, HigherIndexWinsOnASharedSpot) {
    Scene scene = defaultScene();
    scene.points[1] = scene.points[3];
    pickPoint(scene, pixelX(225), pixelY(225));
    EXPECT_EQ(scene.selected, 3);
    scene.points[QUERY_POINT] = scene.points[3];
    pickPoint(scene, pixelX(225), pixelY(225));
    EXPECT_EQ(scene.selected, QUERY_POINT);
}

// pickNearestPoint takes fractional pixels and a reach in pixels. The last two cases show the
// reach is strict: 24 px off at reach 24 misses, and 23.5 px off picks P1.
TEST(Input, AFingerTakesTheNearestPointWithinItsReach) {
    // Default points at 1:1: P1 (-225, 0) at pixel (175, 400), Q (-160, 160) at (240, 240).
    struct Case {
        const char* what;
        double x, y, reach;
        int expected;
    };
    const Case cases[] = {
        {"nearer P1 than Q", 185, 380, 200, 1},
        {"nearer Q than P1", 230, 260, 200, QUERY_POINT},
        {"nothing within reach", 500, 500, 24, NO_SELECTION},
        {"just out of reach", 175 + 24, 400, 24, NO_SELECTION},
        {"just within reach", 175 + 23.5, 400, 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene = defaultScene();
        pickNearestPoint(scene, ViewTransform{}, c.x, c.y, c.reach);
        EXPECT_EQ(scene.selected, c.expected);
    }
    // Q is copied onto P1, so from 3 px right both are equally near, and Q is expected.
    Scene scene = defaultScene();
    scene.points[QUERY_POINT] = scene.points[1];  // a tie: Q wins, as with the mouse
    pickNearestPoint(scene, ViewTransform{}, pixelX(-225) + 3, pixelY(0), 24);
    EXPECT_EQ(scene.selected, QUERY_POINT);
}

struct DragCase {
    int width, height;
    int x, y;
    Point2 expected;
};

// The window halves come from integer division, so an odd size drops its spare pixel: 801 x 601
// gives halves 400 and 300, and pixel (0, 0) lands on (-400, 300). In a 640 x 480 window, pixel
// (330, 230) gives (330 - 320, 240 - 230) = (10, 10).
TEST(Input, DragWritesWholeNumbersFromIntegerHalves) {
    const DragCase cases[] = {
        {800, 800, 0, 0, {-400, 400}},           {801, 601, 0, 0, {-400, 300}},
        {801, 601, 800, 600, {400, -300}},       {640, 480, 330, 230, {10, 10}},
        {800, 800, -5000, 9000, {-5400, -8600}},  // past the window edge: followed anyway
    };
    for (const DragCase& c : cases) {
        Scene scene = defaultScene();
        scene.windowWidth = c.width;
        scene.windowHeight = c.height;
        scene.selected = 2;
        handleMotion(scene, c.x, c.y);
        EXPECT_EQ(scene.points[2].x, c.expected.x);
        EXPECT_EQ(scene.points[2].y, c.expected.y);
    }
}

// A press, drag, reset and release on Q. Of the calls here, only the right press returns true from
// handleMouse.
TEST(Input, DragSequenceAndReset) {
    Scene scene = defaultScene();
    EXPECT_FALSE(
        handleMouse(scene, MouseButton::Left, ButtonState::Down, pixelX(-160), pixelY(160)));
    ASSERT_EQ(scene.selected, QUERY_POINT);
    handleMotion(scene, pixelX(-100), pixelY(100));
    EXPECT_EQ(queryPoint(scene).x, -100.0);
    EXPECT_EQ(queryPoint(scene).y, 100.0);

    // A right press mid-drag resets and ends the drag: further motion moves nothing.
    EXPECT_TRUE(handleMouse(scene, MouseButton::Right, ButtonState::Down, 0, 0));
    EXPECT_EQ(scene.selected, NO_SELECTION);
    EXPECT_EQ(queryPoint(scene).x, -160.0);
    handleMotion(scene, 10, 10);
    EXPECT_EQ(queryPoint(scene).x, -160.0);
    EXPECT_EQ(queryPoint(scene).y, 160.0);

    scene.selected = 1;
    EXPECT_FALSE(handleMouse(scene, MouseButton::Left, ButtonState::Up, 0, 0));
    EXPECT_EQ(scene.selected, NO_SELECTION);
    EXPECT_FALSE(
        handleMouse(scene, MouseButton::Other, ButtonState::Down, pixelX(-160), pixelY(160)));
    EXPECT_FALSE(handleMouse(scene, MouseButton::Right, ButtonState::Up, 0, 0));
    EXPECT_EQ(scene.selected, NO_SELECTION);
}

// Pixel (0, 0) is scene (-400, 400), where no default point lies, so nothing is picked. Motion
// with nothing selected must then leave every point where it was.
TEST(Input, MissKeepsSelectionAndMotionWithoutOneChangesNothing) {
    Scene scene = defaultScene();
    const Scene before = scene;
    pickPoint(scene, 0, 0);
    EXPECT_EQ(scene.selected, NO_SELECTION);
    handleMotion(scene, 123, 456);
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        EXPECT_EQ(scene.points[i].x, before.points[i].x);
        EXPECT_EQ(scene.points[i].y, before.points[i].y);
    }
}

// The points and the pointer sit at the int limits, where a pixel minus the 400 half-size cannot
// be held in an int. Every pick here must miss.
TEST(Input, PointerFarOutsideNeitherCrashesNorOverflows) {
    Scene scene = defaultScene();
    scene.points[0] = {static_cast<double>(INT_MAX), static_cast<double>(INT_MIN)};
    scene.points[1] = {static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)};
    const int extremes[][2] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    for (const auto& e : extremes) {
        pickPoint(scene, e[0], e[1]);
        EXPECT_EQ(scene.selected, NO_SELECTION);
    }
    // Exactly on a far point it is still picked.
    scene.points[2] = {-2147484048.0, 2147484047.0};
    // Column INT_MIN becomes scene x INT_MIN - 400 = -2147484048, and row INT_MIN + 1 becomes 400
    // - (INT_MIN + 1) = 2147484047. That is exactly where point 2 was put, so it is picked.
    pickPoint(scene, INT_MIN, INT_MIN + 1);
    EXPECT_EQ(scene.selected, 2);
}

struct KeyCase {
    unsigned char key;
    KeyAction action;
    Bound bound;
    bool hideOutlines;
};

// From the default Capsule bound with outlines shown: Enter flips the bound to Box, backquote
// flips hideOutlines, other keys only ask for a redraw, and Escape returns Quit.
TEST(Input, KeysToggleFlagsAndOnlyEscapeQuits) {
    const KeyCase cases[] = {
        {KEY_ENTER, KeyAction::Redraw, Bound::Box, false},
        {KEY_BACKQUOTE, KeyAction::Redraw, Bound::Capsule, true},
        {'a', KeyAction::Redraw, Bound::Capsule, false},
        {' ', KeyAction::Redraw, Bound::Capsule, false},
        {KEY_ESCAPE, KeyAction::Quit, Bound::Capsule, false},
    };
    for (const KeyCase& c : cases) {
        Scene scene = defaultScene();
        EXPECT_EQ(handleKey(scene, c.key), c.action) << int{c.key};
        EXPECT_EQ(scene.bound, c.bound) << int{c.key};
        EXPECT_EQ(scene.hideOutlines, c.hideOutlines) << int{c.key};
        if (c.key == KEY_ESCAPE) continue;
        handleKey(scene, c.key);  // twice returns to the start
        EXPECT_EQ(scene.bound, Bound::Capsule);
        EXPECT_FALSE(scene.hideOutlines);
    }
}

struct OrthoCase {
    int width, height;
    OrthoBounds expected;
};

// Each half is the size divided by 2 in integers, so 801 x 601 gives -400..400 by -300..300. A
// side of 1 or 0 has half 0, and that marks the result invalid.
TEST(View, ProjectionUsesIntegerHalvesAndRejectsEmptyWindows) {
    const OrthoCase cases[] = {
        {800, 800, {-400, 400, -400, 400, true}}, {801, 601, {-400, 400, -300, 300, true}},
        {640, 480, {-320, 320, -240, 240, true}}, {1, 800, {0, 0, -400, 400, false}},
        {800, 0, {-400, 400, 0, 0, false}},       {0, 0, {0, 0, 0, 0, false}},
    };
    for (const OrthoCase& c : cases) {
        const OrthoBounds o = orthoForWindow(c.width, c.height);
        EXPECT_EQ(o.left, c.expected.left);
        EXPECT_EQ(o.right, c.expected.right);
        EXPECT_EQ(o.bottom, c.expected.bottom);
        EXPECT_EQ(o.top, c.expected.top);
        EXPECT_EQ(o.valid, c.expected.valid) << c.width << "x" << c.height;
    }
}

}  // namespace

namespace {

bool samePoint(const Point2& a, const Point2& b) {
    return a.x == b.x && a.y == b.y;
}

// A default ViewTransform must map as the plain window does. Pixel (0, 0) maps to (-400, 400), and
// pixel (625, 175) maps to P3 at (225, 225) and back again.
TEST(ViewTransform, IdentityIsTheWindowsOwnMapping) {
    const Scene scene = defaultScene();
    const ViewTransform identity;
    EXPECT_TRUE(isIdentityView(identity));
    EXPECT_TRUE(samePoint(windowToScene(scene, identity, 0, 0), {-400, 400}));
    EXPECT_TRUE(samePoint(windowToScene(scene, identity, 625, 175), {225, 225}));
    EXPECT_TRUE(samePoint(sceneToWindow(scene, identity, {225, 225}), {625, 175}));
}

// For each anchor, the scene point under it before a 4x zoom must stay exactly under it
// afterwards, in both directions. Four such zooms give 4^4 = 256.
TEST(ViewTransform, ZoomKeepsThePointUnderThePointerAndClamps) {
    const Scene scene = defaultScene();
    ViewTransform view;
    const double anchors[][2] = {{400, 400}, {0, 0}, {613, 137}, {799, 5}};
    for (const auto& a : anchors) {
        const Point2 before = windowToScene(scene, view, a[0], a[1]);
        view = zoomAbout(scene, view, a[0], a[1], 4.0);
        EXPECT_TRUE(samePoint(windowToScene(scene, view, a[0], a[1]), before)) << a[0];
        EXPECT_TRUE(samePoint(sceneToWindow(scene, view, before), {a[0], a[1]})) << a[0];
    }
    EXPECT_EQ(view.zoom, 256.0);
    EXPECT_EQ(zoomAbout(scene, view, 1, 1, 1e9).zoom, MAX_ZOOM);
    EXPECT_EQ(zoomAbout(scene, view, 1, 1, 1e-12).zoom, MIN_ZOOM);
    for (double bad : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
        const ViewTransform same = zoomAbout(scene, view, 1, 1, bad);
        EXPECT_EQ(same.zoom, view.zoom);
        EXPECT_TRUE(samePoint(same.center, view.center));
    }
    // Zooming out at one corner and in at the other walks the centre; it stops at the
    // coordinate bound.
    ViewTransform walked;
    // Each pass zooms out by 16 at one corner and back in by 16 at the other. The zoom ends where
    // it began while the centre moves, and the centre is checked against the bound on both axes.
    for (int i = 0; i < 2000; ++i) {
        walked = zoomAbout(scene, walked, 0, 0, 1.0 / 16.0);
        walked = zoomAbout(scene, walked, 799, 799, 16.0);
    }
    EXPECT_LE(std::fabs(walked.center.x), COORDINATE_BOUND);
    EXPECT_LE(std::fabs(walked.center.y), COORDINATE_BOUND);
}

// zoomAndMove multiplies the zoom, here 3 * 1.5 = 4.5. It also carries the scene point under the
// first pixel to the second: the point held at (250, 310) must be drawn at (420, 180), to within
// 1e-9.
TEST(ViewTransform, TwoFingersZoomAndCarryTheSceneWithThem) {
    const Scene scene = defaultScene();
    ViewTransform view;
    view = zoomAbout(scene, view, 300, 500, 3.0);
    const Point2 held = windowToScene(scene, view, 250, 310);
    const ViewTransform moved = zoomAndMove(scene, view, 250, 310, 420, 180, 1.5);
    EXPECT_EQ(moved.zoom, 4.5);
    const Point2 there = sceneToWindow(scene, moved, held);
    EXPECT_NEAR(there.x, 420, 1e-9);
    EXPECT_NEAR(there.y, 180, 1e-9);
    // Without a move it is zoomAbout, to the bit.
    const ViewTransform a = zoomAndMove(scene, view, 250, 310, 250, 310, 1.5);
    const ViewTransform b = zoomAbout(scene, view, 250, 310, 1.5);
    EXPECT_EQ(a.zoom, b.zoom);
    EXPECT_TRUE(samePoint(a.center, b.center));
}

// At zoom 8 about (10, -3), P1 at (10.25, -3.5) sits 0.25 * 8 = 2 px right of and 0.5 * 8 = 4 px
// below pixel (400, 400). The cases repeat the 1:1 reach cases, so reach is measured in window
// pixels, not scene units.
TEST(ViewTransform, PickReachIsInScreenPixelsAtAnyZoom) {
    Scene scene = defaultScene();
    scene.points[1] = {10.25, -3.5};  // a point dragged at zoom: not whole units
    ViewTransform view;
    view.zoom = 8.0;
    view.center = {10.0, -3.0};
    // P1 sits 2 px right of and 4 px below the window centre.
    const Point2 onScreen = sceneToWindow(scene, view, scene.points[1]);
    ASSERT_TRUE(samePoint(onScreen, {402, 404}));
    struct Case {
        double dx, dy;
        int expected;
    };
    const Case cases[] = {{0, 0, 1}, {5, 0, 1},           {-5, 0, 1}, {6, 0, NO_SELECTION},
                          {3, 4, 1}, {4, 4, NO_SELECTION}};
    for (const Case& c : cases) {
        scene.selected = NO_SELECTION;
        handleMouse(scene, view, MouseButton::Left, ButtonState::Down, onScreen.x + c.dx,
                    onScreen.y + c.dy);
        EXPECT_EQ(scene.selected, c.expected) << c.dx << "," << c.dy;
    }
}

// Zooming by 16 about (240, 240), Q's own pixel, keeps Q drawn there. A drag of 3 px right and 5
// px up then moves Q by 3/16 and 5/16 of a unit, which are not whole numbers.
TEST(ViewTransform, DragAtZoomLandsUnderThePointerAndStaysThereAt1To1) {
    Scene scene = defaultScene();
    const ViewTransform view = zoomAbout(scene, ViewTransform{}, 240, 240, 16.0);
    const Point2 q = sceneToWindow(scene, view, queryPoint(scene));
    handleMouse(scene, view, MouseButton::Left, ButtonState::Down, q.x, q.y);
    ASSERT_EQ(scene.selected, QUERY_POINT);
    handleMotion(scene, view, q.x + 3, q.y - 5);
    handleMouse(scene, view, MouseButton::Left, ButtonState::Up, q.x + 3, q.y - 5);
    EXPECT_EQ(queryPoint(scene).x, -160 + 3.0 / 16);
    EXPECT_EQ(queryPoint(scene).y, 160 + 5.0 / 16);
    // Back at 1:1 the point is drawn where it was dropped, in scene terms.
    EXPECT_TRUE(samePoint(sceneToWindow(scene, ViewTransform{}, queryPoint(scene)),
                          {240 + 3.0 / 16, 240 - 5.0 / 16}));
}

// At MIN_ZOOM, with the view centred on a corner of the bound, this pointer lies far past it. Both
// coordinates of point 0 are expected to stop at COORDINATE_BOUND.
TEST(ViewTransform, DragStopsAtTheCoordinateBound) {
    Scene scene = defaultScene();
    scene.selected = 0;
    ViewTransform far;
    far.zoom = MIN_ZOOM;
    far.center = {COORDINATE_BOUND, -COORDINATE_BOUND};
    handleMotion(scene, far, 100000, -200000);
    EXPECT_EQ(scene.points[0].x, COORDINATE_BOUND);
    EXPECT_EQ(scene.points[0].y, COORDINATE_BOUND);
}

}  // namespace
