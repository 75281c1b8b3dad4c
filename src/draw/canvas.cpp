#include "draw/canvas.h"

#include <algorithm>

namespace quillfen {

void Canvas::rectangle(double x0, double y0, double x1, double y1) {
    begin(Primitive::Lines);
    vertex(x0, y0);
    vertex(x1, y0);
    vertex(x1, y0);
    vertex(x1, y1);
    vertex(x1, y1);
    vertex(x0, y1);
    vertex(x0, y1);
    vertex(x0, y0);
    end();
}

namespace {
double norm(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// How many pieces keep a chord within `tolerance` of a curve whose second derivative is
// at most `bend` in size: a piece of t-length h strays at most bend h^2 / 8.
int piecesFor(double bend, double tolerance) {
    const double n = std::ceil(std::sqrt(bend / (8.0 * tolerance)));
    if (!(n < MAX_SEGMENT_PIECES)) return MAX_SEGMENT_PIECES;  // NaN too
    return std::max(1, static_cast<int>(n));
}
}  // namespace

int segmentPieces(const Segment& s, double tolerance) {
    if (!(tolerance > 0.0)) return MAX_SEGMENT_PIECES;
    const Point2* p = s.p;
    switch (s.kind) {
        case SegmentKind::Line:
            return 1;
        case SegmentKind::Quadratic:  // B'' = 2 (P0 - 2 P1 + P2)
            return piecesFor(2.0 * norm(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y),
                             tolerance);
        case SegmentKind::Cubic:  // B'' = 6 ((1 - t) D0 + t D1), D the second differences
            return piecesFor(
                6.0 * std::max(norm(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y),
                               norm(p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y)),
                tolerance);
        case SegmentKind::Arc: {  // |A''| <= r sweep^2 in t, r the larger radius
            const double r = std::max(s.arc.rx, s.arc.ry);
            return piecesFor(r * s.arc.sweep * s.arc.sweep, tolerance);
        }
    }
    return 1;
}

namespace {
Point2 endOf(const Segment& s) {
    switch (s.kind) {
        case SegmentKind::Line:
        case SegmentKind::Arc:
            return s.p[1];
        case SegmentKind::Quadratic:
            return s.p[2];
        case SegmentKind::Cubic:
            return s.p[3];
    }
    return s.p[1];
}
}  // namespace

void Canvas::segments(std::span<const Segment> segments, double tolerance) {
    bool open = false;
    Point2 at{};
    for (const Segment& s : segments) {
        if (open && !(s.p[0].x == at.x && s.p[0].y == at.y)) {
            end();
            open = false;
        }
        if (!open) {
            begin(Primitive::LineStrip);
            vertex(s.p[0].x, s.p[0].y);
            open = true;
        }
        const int pieces = segmentPieces(s, tolerance);
        for (int k = 1; k < pieces; ++k) {
            const Point2 p = segmentPoint(s, static_cast<double>(k) / pieces);
            vertex(p.x, p.y);
        }
        at = endOf(s);
        vertex(at.x, at.y);
    }
    if (open) end();
}

}  // namespace quillfen
