// scene.h — what the viewer and the page edit: the state one interactive session holds.
//
// Five points (the cubic's control points P0..P3 and the query point Q at index 4),
// the index of the point being dragged, the bound the search uses, whether outlines
// are shown, and the window size. The core never sees a Scene: it is handed the
// curve, Q and the bound (cubicOf, queryPoint, scene.bound). Plain record, no
// allocation; each front end keeps one instance.
#pragma once

#include <array>

#include "../curve/cubic.h"
#include "../curve/point2.h"
#include "../curve/scene_text.h"
#include "../search/bound.h"

namespace quillfen {

inline constexpr int SCENE_POINT_COUNT = 5;
inline constexpr int QUERY_POINT = 4;  // index of Q in Scene::points
inline constexpr int NO_SELECTION = -1;
inline constexpr int DEFAULT_WINDOW_WIDTH = 800;
inline constexpr int DEFAULT_WINDOW_HEIGHT = 800;
static_assert(SCENE_NUMBER_COUNT == 2 * SCENE_POINT_COUNT,
              "a scene is read as X0, Y0, ..., QX, QY");

struct Scene {
    Point2 points[SCENE_POINT_COUNT];  // P0..P3, then Q: picked and dragged alike
    int selected = NO_SELECTION;       // 0..4 while a point is dragged, -1 otherwise
    Bound bound = Bound::Capsule;
    bool hideOutlines = false;
    int windowWidth = DEFAULT_WINDOW_WIDTH;
    int windowHeight = DEFAULT_WINDOW_HEIGHT;
};

// Puts the five points back at their defaults and drops the selection; the bound, the
// outline switch and the window size are kept.
void resetScene(Scene& scene);

// A scene fresh from start-up with its five points set from ten numbers X0, Y0, ...,
// QX, QY (P0..P3, then Q) and the given bound.
Scene sceneFromNumbers(const std::array<double, SCENE_NUMBER_COUNT>& numbers,
                       Bound bound = Bound::Capsule);

// A scene fresh from start-up: default points, no selection, capsules, outlines shown, 800 x 800.
Scene defaultScene();

inline Cubic cubicOf(const Scene& scene) {
    return {{scene.points[0], scene.points[1], scene.points[2], scene.points[3]}};
}

inline const Point2& queryPoint(const Scene& scene) {
    return scene.points[QUERY_POINT];
}

// The other bound: what Enter does.
inline Bound otherBound(Bound bound) {
    return bound == Bound::Box ? Bound::Capsule : Bound::Box;
}

}  // namespace quillfen
