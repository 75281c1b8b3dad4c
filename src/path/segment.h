// segment.h — the pieces a path is made of, and the nearest point of each one.
//
// A segment is a line, a quadratic or cubic Bézier curve, or an elliptical arc, with
// the index of the path-data command it came from. Every segment is parametrised by
// t in [0, 1]: lines and curves by their own parameter, an arc by the fraction of its
// sweep (theta = theta1 + t * sweep).
//
// An arc is held in centre form: centre C, radii rx, ry > 0, the rotation of its x axis
// (as cos and sin), the start angle theta1 and the signed sweep (|sweep| < 2 pi, or
// exactly 2 pi for a whole ellipse built in code). Its points are
//   A(theta) = C + R(phi) (rx cos theta, ry sin theta).
// The path reader (path_data.h) makes it from SVG's endpoint form; the arc is that
// ellipse, in double precision, and is answered exactly against it (below).
//
// segmentNearest answers each kind exactly, every figure worked relative to q so the
// rounding scales with the segment and q, not with their distance from the origin:
//   line       the clamped foot of the perpendicular;
//   quadratic  the roots of the cubic (B - q) . B', isolated by the roots of its
//              derivative and polished by bracketed Newton steps, and both ends;
//   cubic      the core's exact solver (search/exact.h), which also works relative to q;
//   arc        the roots of h(theta) = (A - q) . A' along the sweep: the sweep is cut into
//              pieces until on each h is provably monotone (from |h''| <= 2|ry^2 - rx^2| +
//              rx |ux| + ry |uy|) or provably without a root, and each change of sign from
//              - to + is polished by bracketed Newton steps; both ends are candidates.
// The minimum over the candidates wins; ties keep the smallest t. Nothing allocates.
// Accuracy: |d - d*| <= 1e-12 d* + 4 ulp(E), E the extent of the segment and q.
#pragma once

#include <cstdint>

#include "../curve/cubic.h"
#include "../curve/point2.h"
#include "../search/exact.h"

namespace quillfen {

enum class SegmentKind : std::uint8_t { Line, Quadratic, Cubic, Arc };

struct EllipticalArc {
    Point2 centre;
    double rx;
    double ry;
    double cosPhi;  // rotation of the ellipse's x axis
    double sinPhi;
    double theta1;  // start angle, radians, in the ellipse's own frame
    double sweep;   // signed: positive turns from +x towards +y
};

struct Segment {
    SegmentKind kind;
    int command;        // index of the path-data command it came from (0 for the first)
    Point2 p[4];        // line p0 p1; quadratic p0 p1 p2; cubic p0..p3; arc: its two ends
    EllipticalArc arc;  // arcs only
};

// An axis-aligned box; empty when lo > hi.
struct Box2 {
    Point2 lo;
    Point2 hi;
};

struct SegmentNearest {
    Point2 point;
    double t;
    double distance;
};

Segment lineSegment(Point2 a, Point2 b, int command = 0);
Segment quadraticSegment(Point2 p0, Point2 p1, Point2 p2, int command = 0);
Segment cubicSegment(const Cubic& curve, int command = 0);
// The arc's two ends (p[0], p[1]) are its points at t = 0 and t = 1.
Segment arcSegment(const EllipticalArc& arc, int command = 0);

// The point at t (an arc's at theta1 + t * sweep).
Point2 segmentPoint(const Segment& segment, double t);
Point2 arcPoint(const EllipticalArc& arc, double theta);

// A box holding every point of the segment: the control points' box for lines and
// Bézier curves; for arcs the ends and the extremes of x and y inside the sweep,
// widened by a few units in the last place of the radii to cover rounding.
Box2 segmentBounds(const Segment& segment);

// The exact nearest point of the segment to q (see the top of this file).
SegmentNearest segmentNearest(const Segment& segment, Point2 q);

// The core's cubic solver, called in one place; the second form on a curve prepared
// beforehand (the same answer to the bit).
SegmentNearest cubicNearest(const Cubic& curve, Point2 q);
SegmentNearest preparedCubicNearest(const PreparedCubic& curve, Point2 q);

}  // namespace quillfen
