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
int piecesOf(const Segment& s) {
    switch (s.kind) {
        case SegmentKind::Line:
            return 1;
        case SegmentKind::Quadratic:
        case SegmentKind::Cubic:
            return CURVE_PIECES;
        case SegmentKind::Arc:
            // At most a whole turn (|sweep| <= 2 pi): a bounded count however large the arc.
            return std::max(1,
                            static_cast<int>(std::ceil(std::fabs(s.arc.sweep) / SEGMENT_ARC_STEP)));
    }
    return 1;
}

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

void Canvas::segments(std::span<const Segment> segments) {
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
        const int pieces = piecesOf(s);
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
