// input.h — what the mouse and keyboard do to the scene.
//
// The GLUT callbacks translate their events into these calls and ask for a redraw
// when told to; everything here is testable without a window. Drag state is the
// scene's `selected`: the index of the point being dragged, -1 for none.
//
// Each handler exists twice: for whole window pixels at the window's 1:1 view (the
// desktop viewer), and for window positions under any ViewTransform (the browser
// edition's zoom). The first calls the second with the identity view, which gives
// exactly the 1:1 rules: whole-pixel reach and whole-number drags.
#pragma once

#include "interact/scene.h"
#include "interact/view.h"

namespace quillfen {

// A point is within reach when its squared distance to the pointer, in whole
// pixels, is below this (a radius of about 5.5 pixels).
inline constexpr long long PICK_THRESHOLD = 30;

inline constexpr unsigned char KEY_ESCAPE = 27;
inline constexpr unsigned char KEY_ENTER = 13;
inline constexpr unsigned char KEY_BACKQUOTE = '`';

enum class MouseButton { Left, Right, Other };  // Other: the middle button, wheel steps
enum class ButtonState { Down, Up };
enum class KeyAction { Redraw, Quit };

// Selects the last of P0..P3, Q within reach of window pixel (x, y); keeps the
// selection when none is. Reach is measured in screen pixels from each point's offset
// to the window centre, truncated towards zero (at 1:1: the point truncated to whole
// units), so a point is as easy to pick at any zoom.
void pickPoint(Scene& scene, int x, int y);
void pickPoint(Scene& scene, const ViewTransform& view, double x, double y);

// A fingertip covers far more than a mouse pointer's pixel: selects the point nearest
// window position (x, y) whose distance from it, in screen pixels, is below `reach`
// (the later point, so Q, winning a tie, as with the mouse); keeps the selection when
// none is.
void pickNearestPoint(Scene& scene, const ViewTransform& view, double x, double y, double reach);

// Escape quits; Enter switches capsules and rounded boxes; backquote shows or hides
// the outlines; every other key changes nothing. All but Escape redraw.
KeyAction handleKey(Scene& scene, unsigned char key);

// Left press picks, left release drops, right press resets the scene. Returns
// whether the frame must be redrawn (only after a reset).
bool handleMouse(Scene& scene, MouseButton button, ButtonState state, int x, int y);
bool handleMouse(Scene& scene, const ViewTransform& view, MouseButton button, ButtonState state,
                 double x, double y);

// Moves the dragged point, if any, to window position (x, y), each coordinate clamped to
// +-COORDINATE_BOUND so that a scene stays one every reader accepts (no window pointer
// reaches that far at 1:1). The frame is redrawn either way.
void handleMotion(Scene& scene, int x, int y);
void handleMotion(Scene& scene, const ViewTransform& view, double x, double y);

}  // namespace quillfen
