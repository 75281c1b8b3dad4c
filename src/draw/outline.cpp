#include "draw/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "curve/bernstein.h"

namespace quillfen {

void drawArc(Canvas& canvas, double cx, double cy, double r, double a0, double a1) {
    canvas.pushTransform(cx, cy, r);
    canvas.begin(Primitive::LineStrip);
    double a = a0;
    for (; a1 > a; a += ARC_STEP) canvas.vertex(std::cos(a), std::sin(a));
    canvas.vertex(std::cos(a1), std::sin(a1));
    canvas.end();
    canvas.popTransform();
}

Rgb outlineColor(int k) {
    const double d = 0.8 * integerPower(0.9, k);
    return {d, d, 1.0};
}

// Eleven stops of a perceptually even scale (viridis), reversed so that the many small
// pieces near the answer are the darkest.
Rgb levelOutlineColor(int level) {
    static constexpr Rgb LEVEL_COLORS[MAX_OUTLINE_LEVEL + 1] = {
        {0.992, 0.906, 0.145}, {0.741, 0.875, 0.149}, {0.478, 0.820, 0.318}, {0.267, 0.749, 0.439},
        {0.133, 0.659, 0.518}, {0.129, 0.569, 0.549}, {0.165, 0.471, 0.557}, {0.208, 0.373, 0.553},
        {0.255, 0.267, 0.529}, {0.282, 0.141, 0.459}, {0.267, 0.004, 0.329},
    };
    return LEVEL_COLORS[std::clamp(level, 0, MAX_OUTLINE_LEVEL)];
}

namespace {
void drawSegment(Canvas& canvas, const Point2& a, const Point2& b) {
    canvas.begin(Primitive::Lines);
    canvas.vertex(a.x, a.y);
    canvas.vertex(b.x, b.y);
    canvas.end();
}

// The segment p0-p1 widened by r: two sides offset by the normal n (the chord turned
// a quarter turn counter-clockwise, length r), then a half circle around each end.
void drawCapsule(Canvas& canvas, const Point2& p0, const Point2& p1, double r) {
    const double s = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p0.y - p1.y) * (p0.y - p1.y)) / r;
    if (!(s > 0.0)) {
        // Chord of length 0: the region is the disc around the point (nothing when r = 0).
        if (r > 0.0) drawArc(canvas, p0.x, p0.y, r, 0.0, 2.0 * std::numbers::pi);
        return;
    }
    const Point2 n = {(p0.y - p1.y) / s, (p1.x - p0.x) / s};
    if (n.x == 0.0 && n.y == 0.0) {
        drawSegment(canvas, p0, p1);  // r = 0: the region is the chord itself
        return;
    }
    canvas.begin(Primitive::Lines);
    canvas.vertex(p0.x + n.x, p0.y + n.y);
    canvas.vertex(p1.x + n.x, p1.y + n.y);
    canvas.vertex(p0.x - n.x, p0.y - n.y);
    canvas.vertex(p1.x - n.x, p1.y - n.y);
    canvas.end();
    double theta = std::atan(n.y / n.x);
    if (n.x < 0.0) theta += std::numbers::pi;
    drawArc(canvas, p0.x, p0.y, r, theta, theta + std::numbers::pi);
    drawArc(canvas, p1.x, p1.y, r, theta + std::numbers::pi, theta + 2.0 * std::numbers::pi);
}

// The rectangle spanned by p0 and p1 grown by r: four sides, then four quarter-circle
// corners, counter-clockwise from the lower left.
void drawRoundedBox(Canvas& canvas, const Point2& p0, const Point2& p1, double r) {
    const double xmin = std::min(p0.x, p1.x);
    const double xmax = std::max(p0.x, p1.x);
    const double ymin = std::min(p0.y, p1.y);
    const double ymax = std::max(p0.y, p1.y);
    canvas.begin(Primitive::Lines);
    canvas.vertex(xmin, ymin - r);
    canvas.vertex(xmax, ymin - r);
    canvas.vertex(xmax + r, ymin);
    canvas.vertex(xmax + r, ymax);
    canvas.vertex(xmax, ymax + r);
    canvas.vertex(xmin, ymax + r);
    canvas.vertex(xmin - r, ymax);
    canvas.vertex(xmin - r, ymin);
    canvas.end();
    drawArc(canvas, xmin, ymin, r, -std::numbers::pi, -std::numbers::pi / 2.0);
    drawArc(canvas, xmax, ymin, r, -std::numbers::pi / 2.0, 0.0);
    drawArc(canvas, xmax, ymax, r, 0.0, std::numbers::pi / 2.0);
    drawArc(canvas, xmin, ymax, r, std::numbers::pi / 2.0, std::numbers::pi);
}
}  // namespace

void drawRegion(Canvas& canvas, Bound bound, const SearchNode& node) {
    if (bound == Bound::Box)
        drawRoundedBox(canvas, node.p0, node.p1, node.radius);
    else
        drawCapsule(canvas, node.p0, node.p1, node.radius);
}

void drawOutline(Canvas& canvas, const OutlineStyle& style, int& outlineCount,
                 const SearchNode& node) {
    if (style.hidden) return;
    canvas.setLineWidth(OUTLINE_WIDTH);
    const int k = outlineCount++;
    canvas.setColor(style.colors == OutlineColors::ByLevel ? levelOutlineColor(node.level)
                                                           : outlineColor(k));
    drawRegion(canvas, style.bound, node);
}

}  // namespace quillfen
