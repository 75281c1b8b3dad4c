/*
 * Places a path's coordinates in the scene with one uniform scale and a y flip, and lets the query
 * point be picked and dragged through that placement.
 */
#include "interact/path_input.h"

#include <algorithm>
#include <cmath>

#include "interact/input.h"

namespace quillfen {

PathPlacement placePath(Point2 lo, Point2 hi, int windowWidth, int windowHeight) {
    // The test is written negated so that a NaN corner, like lo above hi, gives the default
    // placement.
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return {};
    const double side = std::max(hi.x - lo.x, hi.y - lo.y);
    const double room = PATH_FILL * std::min(windowWidth, windowHeight);
    // A zero-size box or no room keeps the scale at 1, so sceneToPath never divides by zero.
    const double scale = side > 0.0 && room > 0.0 ? room / side : 1.0;
    const double cx = lo.x + (hi.x - lo.x) / 2;
    const double cy = lo.y + (hi.y - lo.y) / 2;
    // The box centre lands on the scene origin: centre (50, 25) at scale 5 gives tx = -250 and ty
    // = 125, and pathToScene then maps (50, 25) to (0, 0).
    return {-cx * scale, cy * scale, scale};
}

Point2 pathToScene(const PathPlacement& placement, Point2 p) {
    return {placement.tx + placement.scale * p.x, placement.ty - placement.scale * p.y};
}

Point2 sceneToPath(const PathPlacement& placement, Point2 s) {
    return {(s.x - placement.tx) / placement.scale, (placement.ty - s.y) / placement.scale};
}

void pickPathQuery(PathScene& path, const Scene& window, const ViewTransform& view, double x,
                   double y, double reach) {
    const Point2 at = sceneToWindow(window, view, pathToScene(path.placement, path.query));
    const double d = std::hypot(at.x - x, at.y - y);
    // A positive reach is a circle in screen pixels; otherwise the mouse rule applies, a squared
    // distance below PICK_THRESHOLD. A miss leaves selected as it was.
    const bool within = reach > 0.0 ? d < reach : d * d < static_cast<double>(PICK_THRESHOLD);
    if (within) path.selected = true;
}

bool dragPathQuery(PathScene& path, const Scene& window, const ViewTransform& view, double x,
                   double y) {
    if (!path.selected) return false;
    const Point2 p = sceneToPath(path.placement, windowToScene(window, view, x, y));
    // Clamped as in handleMotion, so the query stays within the coordinate range the scene
    // accepts.
    path.query = {std::clamp(p.x, -COORDINATE_BOUND, COORDINATE_BOUND),
                  std::clamp(p.y, -COORDINATE_BOUND, COORDINATE_BOUND)};
    return true;
}

}  // namespace quillfen
