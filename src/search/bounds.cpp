/*
 * Works out two per-search figures from the control points: the root piece's radius and a bound on
 * the cross product's magnitude M.
 */
#include "search/bounds.h"

#include <algorithm>
#include <cmath>

namespace quillfen {

namespace {
double secondDifferenceLength(const Point2& a, const Point2& b, const Point2& c) {
    const double x = a.x - 2.0 * b.x + c.x;
    const double y = a.y - 2.0 * b.y + c.y;
    return std::sqrt(x * x + y * y);
}
}  // namespace

double rootRadius(const Cubic& curve) {
    const Point2* ctrl = curve.p;
    const double first = secondDifferenceLength(ctrl[0], ctrl[1], ctrl[2]);
    const double second = secondDifferenceLength(ctrl[1], ctrl[2], ctrl[3]);
    // The multiply-then-quarter order is kept so the bits reproduce; a largest second difference
    // of 4 gives 3.
    return std::max(first, second) * 3.0 * 0.25;
}

double crossMagnitudeBound(const Cubic& curve, Point2 q) {
    const Point2 points[] = {curve.p[0], curve.p[1], curve.p[2], curve.p[3], q};
    double extent = 0.0;
    for (const Point2& point : points) {
        extent = std::fabs(point.x) > extent ? std::fabs(point.x) : extent;
        extent = std::fabs(point.y) > extent ? std::fabs(point.y) : extent;
    }
    const double s = extent * (1.0 + 0x1p-30);
    const double x = s * s;
    // x + x is exactly 2X, so this sums ((2X + 2X) + X) + X in the same order as M.
    return (((x + x) + (x + x)) + x) + x;
}

}  // namespace quillfen
