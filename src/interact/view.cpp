#include "interact/view.h"

#include <algorithm>
#include <cmath>

namespace quillfen {

OrthoBounds orthoForWindow(int width, int height) {
    const int hw = width / 2;
    const int hh = height / 2;
    return {static_cast<double>(-hw), static_cast<double>(hw), static_cast<double>(-hh),
            static_cast<double>(hh), hw != 0 && hh != 0};
}

bool isIdentityView(const ViewTransform& view) {
    return view.zoom == 1.0 && view.center.x == 0.0 && view.center.y == 0.0;
}

// With zoom 1 and the centre at the origin this is (x - hw, hh - y), exact for any whole
// pixel: the window's own integer mapping.
Point2 windowToScene(const Scene& scene, const ViewTransform& view, double x, double y) {
    const double hw = scene.windowWidth / 2;
    const double hh = scene.windowHeight / 2;
    return {view.center.x + (x - hw) / view.zoom, view.center.y + (hh - y) / view.zoom};
}

Point2 sceneToWindow(const Scene& scene, const ViewTransform& view, const Point2& p) {
    const double hw = scene.windowWidth / 2;
    const double hh = scene.windowHeight / 2;
    return {hw + (p.x - view.center.x) * view.zoom, hh - (p.y - view.center.y) * view.zoom};
}

ViewTransform zoomAbout(const Scene& scene, const ViewTransform& view, double x, double y,
                        double factor) {
    return zoomAndMove(scene, view, x, y, x, y, factor);
}

ViewTransform zoomAndMove(const Scene& scene, const ViewTransform& view, double fromX, double fromY,
                          double toX, double toY, double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) return view;
    const Point2 anchor = windowToScene(scene, view, fromX, fromY);
    const double zoom = std::clamp(view.zoom * factor, MIN_ZOOM, MAX_ZOOM);
    // The anchor must map to (toX, toY): center = anchor - (window offset) / zoom. The
    // centre stays within the coordinate bound, so zooming out and in again at opposite
    // corners cannot walk the view off to where no scene can be.
    const double hw = scene.windowWidth / 2;
    const double hh = scene.windowHeight / 2;
    const double cx = std::clamp(anchor.x - (toX - hw) / zoom, -COORDINATE_BOUND, COORDINATE_BOUND);
    const double cy = std::clamp(anchor.y - (hh - toY) / zoom, -COORDINATE_BOUND, COORDINATE_BOUND);
    return {zoom, {cx, cy}};
}

}  // namespace quillfen
