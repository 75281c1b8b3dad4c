/*
 * Applies pointer and key events to a Scene. Picking scans P0..P3 and Q in pixel offsets from the
 * window centre and stores the winner in scene.selected; motion moves that point, and a left
 * release clears it. The integer-pixel overloads forward to the ViewTransform ones with a default
 * view.
 */
#include "interact/input.h"

#include <algorithm>
#include <cmath>

namespace quillfen {

namespace {
// Offsets in pixels, in doubles: exact for whole pixels far beyond any window, so a
// point dragged far outside cannot overflow anything. Any offset of 6 or more is out
// of reach (36 > 30), so the squares that are formed stay tiny.
bool withinReach(double ex, double ey) {
    if (ex <= -6 || ex >= 6 || ey <= -6 || ey >= 6) return false;
    return ex * ex + ey * ey < static_cast<double>(PICK_THRESHOLD);
}

double clampToBound(double v) {
    return std::clamp(v, -COORDINATE_BOUND, COORDINATE_BOUND);
}
}  // namespace

void pickPoint(Scene& scene, int x, int y) {
    pickPoint(scene, ViewTransform{}, x, y);
}

void pickPoint(Scene& scene, const ViewTransform& view, double x, double y) {
    // The pointer becomes an offset from the window centre, with y up like the scene.
    const double pointerX = x - scene.windowWidth / 2;
    const double pointerY = scene.windowHeight / 2 - y;
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        const Point2& p = scene.points[i];
        // Later indices overwrite earlier hits, so the last point within reach wins. At the
        // identity view, p.x = 10.7 truncates to 10, and a pointer offset of 12 gives ex = -2.
        const double ex = std::trunc((p.x - view.center.x) * view.zoom) - pointerX;
        const double ey = std::trunc((p.y - view.center.y) * view.zoom) - pointerY;
        if (withinReach(ex, ey)) scene.selected = i;
    }
}

void pickNearestPoint(Scene& scene, const ViewTransform& view, double x, double y, double reach) {
    // nearest starts at reach, so only a distance below reach selects, and <= lets a later point
    // at the same distance take over. A reach of 0 or less selects nothing.
    double nearest = reach;
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        const Point2 at = sceneToWindow(scene, view, scene.points[i]);
        const double d = std::hypot(at.x - x, at.y - y);
        if (d <= nearest && d < reach) {
            nearest = d;
            scene.selected = i;
        }
    }
}

KeyAction handleKey(Scene& scene, unsigned char key) {
    switch (key) {
        // Quit is returned before anything in the scene changes.
        case KEY_ESCAPE:
            return KeyAction::Quit;
        case KEY_ENTER:
            scene.bound = otherBound(scene.bound);
            break;
        case KEY_BACKQUOTE:
            scene.hideOutlines = !scene.hideOutlines;
            break;
        default:
            break;
    }
    return KeyAction::Redraw;
}

bool handleMouse(Scene& scene, MouseButton button, ButtonState state, int x, int y) {
    return handleMouse(scene, ViewTransform{}, button, state, x, y);
}

bool handleMouse(Scene& scene, const ViewTransform& view, MouseButton button, ButtonState state,
                 double x, double y) {
    if (button == MouseButton::Left && state == ButtonState::Down) pickPoint(scene, view, x, y);
    // A release clears the drag without asking for a redraw; only the right-button reset returns
    // true.
    if (button == MouseButton::Left && state == ButtonState::Up) scene.selected = NO_SELECTION;
    if (button == MouseButton::Right && state == ButtonState::Down) {
        resetScene(scene);
        return true;
    }
    return false;
}

void handleMotion(Scene& scene, int x, int y) {
    handleMotion(scene, ViewTransform{}, x, y);
}

void handleMotion(Scene& scene, const ViewTransform& view, double x, double y) {
    // Nothing is dragged while selected is negative.
    if (scene.selected < 0) return;
    const Point2 p = windowToScene(scene, view, x, y);
    scene.points[scene.selected] = {clampToBound(p.x), clampToBound(p.y)};
}

}  // namespace quillfen
