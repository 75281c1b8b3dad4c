// view.h — how the window's pixels relate to scene units.
//
// The projection puts the scene origin at the window centre with y up, using the
// integer halves hw = width/2 and hh = height/2 (truncated): one scene unit per pixel
// for even sizes. The mouse mapping uses the same halves, so a pixel maps to a whole
// scene point. Pure functions, no GL.
//
// A ViewTransform magnifies that picture: `zoom` screen pixels per scene unit, with the
// scene point `center` at the window centre. The identity view (zoom 1, centre at the
// origin) is the window's own 1:1 view, and every function taking a view reduces to
// the 1:1 rules there, bit for bit. Zoom stays within [MIN_ZOOM, MAX_ZOOM].
#pragma once

#include "curve/point2.h"
#include "interact/scene.h"

namespace quillfen {

// Orthographic bounds for a window; `valid` is false when the window is 0 or 1 pixel
// wide or tall, where left = right (or bottom = top) and the projection is undefined.
struct OrthoBounds {
    double left;
    double right;
    double bottom;
    double top;
    bool valid;
};

OrthoBounds orthoForWindow(int width, int height);

// 1/16 shows a region of 12800 units in an 800-pixel window; at 65536 one table sample
// of a tiny curve spans many pixels. Between them every mapped coordinate stays far
// inside the double range for scenes within the coordinate bound.
inline constexpr double MIN_ZOOM = 1.0 / 16.0;
inline constexpr double MAX_ZOOM = 65536.0;

// A magnified view of the scene: the window centre shows `center`, one scene unit spans
// `zoom` screen pixels.
struct ViewTransform {
    double zoom = 1.0;
    Point2 center = {0.0, 0.0};
};

bool isIdentityView(const ViewTransform& view);

// Window position (pixels, origin top left, y down; fractions allowed) to scene point.
Point2 windowToScene(const Scene& scene, const ViewTransform& view, double x, double y);

// Scene point to window position: where a vertex at `p` is drawn.
Point2 sceneToWindow(const Scene& scene, const ViewTransform& view, const Point2& p);

// The view zoomed by `factor` about window position (x, y): the scene point under it
// stays under it. The new zoom is clamped to [MIN_ZOOM, MAX_ZOOM]; a factor that is not
// finite and positive leaves the view as it was.
ViewTransform zoomAbout(const Scene& scene, const ViewTransform& view, double x, double y,
                        double factor);

// A two-finger gesture: the view zoomed by `factor`, with the scene point that was under
// window position (fromX, fromY) now under (toX, toY), so the picture follows the
// fingers. With from = to it is zoomAbout; the same clamps apply.
ViewTransform zoomAndMove(const Scene& scene, const ViewTransform& view, double fromX, double fromY,
                          double toX, double toY, double factor);

}  // namespace quillfen
