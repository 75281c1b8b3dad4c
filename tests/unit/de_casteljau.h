// de_casteljau.h — a point of a cubic by repeated interpolation, for tests that check
// the exact solver's points independently of the Bernstein form it evaluates.
#pragma once

#include <array>

#include "curve/point2.h"

namespace quillfen {

inline Point2 lerp(const Point2& a, const Point2& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

inline Point2 deCasteljau(const std::array<Point2, 4>& p, double t) {
    const Point2 a = lerp(p[0], p[1], t);
    const Point2 b = lerp(p[1], p[2], t);
    const Point2 c = lerp(p[2], p[3], t);
    return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

}  // namespace quillfen
