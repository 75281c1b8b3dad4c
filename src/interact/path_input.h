// path_input.h — the page's path mode: where a path sits in the window, and Q dragged
// over it.
//
// A path has coordinates of its own, y down as SVG has them. The picture places them
// in the scene (origin at the window centre, y up, one unit a pixel at 1:1): the box of
// the path, centred, fills PATH_FILL of the window's shorter side. Q lives in the path's
// coordinates (what the query answers and the link holds) and is picked and dragged as
// the curve's points are, under any view: a mouse takes it within the same reach as a
// curve's point (PICK_THRESHOLD), a finger within the reach it is given. A dragged Q
// takes the path position under the pointer, clamped to the coordinate bound. Plain
// records and pure functions, as input.h.
#pragma once

#include "curve/point2.h"
#include "interact/scene.h"
#include "interact/view.h"

namespace quillfen {

inline constexpr double PATH_FILL = 0.9;

// scene = (tx + scale * x, ty - scale * y) for a path point (x, y).
struct PathPlacement {
    double tx = 0.0;
    double ty = 0.0;
    double scale = 1.0;
};

// The placement of a path whose box is lo..hi in a window of the given size. A box of
// no extent (a single point) keeps one unit a pixel; an empty one (lo > hi) sits at
// the origin.
PathPlacement placePath(Point2 lo, Point2 hi, int windowWidth, int windowHeight);

Point2 pathToScene(const PathPlacement& placement, Point2 p);
Point2 sceneToPath(const PathPlacement& placement, Point2 s);

struct PathScene {
    Point2 query{};         // Q in the path's coordinates
    bool selected = false;  // Q is being dragged
    PathPlacement placement{};
};

// A press at window position (x, y): selects Q when it is within reach (reach 0: a
// mouse's; otherwise a finger's, in screen pixels). `window` gives the window's size.
void pickPathQuery(PathScene& path, const Scene& window, const ViewTransform& view, double x,
                   double y, double reach);

// The selected Q, if any, moves to the path position under window position (x, y).
// Returns whether it moved.
bool dragPathQuery(PathScene& path, const Scene& window, const ViewTransform& view, double x,
                   double y);

inline void dropPathQuery(PathScene& path) {
    path.selected = false;
}

}  // namespace quillfen
