// cubic.h — a planar cubic Bézier curve: the curve type the whole core speaks.
//
//   B(t) = (1-t)^3 P0 + 3 t (1-t)^2 P1 + 3 t^2 (1-t) P2 + t^3 P3,  t in [0, 1].
//
// Plain record of its four control points; no invariants (coincident or collinear
// points are curves like any other). Within the coordinate bound (scene units, at most
// COORDINATE_BOUND in magnitude) every quantity the search and the solvers form from it
// stays finite.
#pragma once

#include <cmath>

#include "point2.h"

namespace quillfen {

inline constexpr int CONTROL_POINT_COUNT = 4;

// Every coordinate the core is given lies within +-COORDINATE_BOUND. Within it every
// distance, squared distance and radius the search and the drawing compute stays
// finite (squares reach about 1e13, far below the double range); inputs are checked
// against it where they enter the programs (scene_text.h).
inline constexpr double COORDINATE_BOUND = 1e6;

// True for a finite coordinate within +-COORDINATE_BOUND (false for NaN).
inline bool withinCoordinateBound(double v) {
    return v >= -COORDINATE_BOUND && v <= COORDINATE_BOUND;
}

// What is wrong with a coordinate outside the bound, in the words every front end uses
// (the programs add the number as given); nullptr for a coordinate within it.
inline constexpr const char* NOT_FINITE_PROBLEM = "not finite";
inline constexpr const char* BEYOND_BOUND_PROBLEM = "beyond the coordinate bound of 1e6";
inline const char* coordinateProblem(double v) {
    if (!std::isfinite(v)) return NOT_FINITE_PROBLEM;
    if (!withinCoordinateBound(v)) return BEYOND_BOUND_PROBLEM;
    return nullptr;
}

struct Cubic {
    Point2 p[CONTROL_POINT_COUNT];  // P0, P1, P2, P3

    friend constexpr bool operator==(const Cubic&, const Cubic&) = default;
};

}  // namespace quillfen
