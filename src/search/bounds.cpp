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

double rootRadius(const Point2* ctrl) {
    const double first = secondDifferenceLength(ctrl[0], ctrl[1], ctrl[2]);
    const double second = secondDifferenceLength(ctrl[1], ctrl[2], ctrl[3]);
    return std::max(first, second) * 3.0 * 0.25;
}

double crossMagnitudeBound(const Point2* points, int count) {
    double extent = 0.0;
    for (int i = 0; i < count; ++i) {
        extent = std::fabs(points[i].x) > extent ? std::fabs(points[i].x) : extent;
        extent = std::fabs(points[i].y) > extent ? std::fabs(points[i].y) : extent;
    }
    const double s = extent * (1.0 + 0x1p-30);
    const double x = s * s;
    return (((x + x) + (x + x)) + x) + x;
}

}  // namespace quillfen
