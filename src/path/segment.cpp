#include "path/segment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "search/exact.h"

namespace quillfen {
namespace {

constexpr double EPSILON = std::numeric_limits<double>::epsilon();
constexpr int ROOT_MAX_STEPS = 100;

// A function's value and slope at one parameter.
struct ValueSlope {
    double value;
    double slope;
};

// Root of a function negative at lo and positive at hi. Newton steps are taken while
// they land inside the bracket and at least halve the step before the previous one;
// otherwise the bracket is bisected, so every evaluation shrinks it and the search
// ends within ROOT_MAX_STEPS even where rounding makes the sign unreliable.
template <class Evaluate>
double risingRoot(const Evaluate& evaluate, double lo, double hi, double flo, double fhi) {
    double x = lo + (hi - lo) * (flo / (flo - fhi));
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    double step = hi - lo;
    double stepBefore = step;
    for (int i = 0; i < ROOT_MAX_STEPS; ++i) {
        const ValueSlope f = evaluate(x);
        if (f.value == 0.0) return x;
        if (f.value < 0.0)
            lo = x;
        else
            hi = x;
        const double newton = x - f.value / f.slope;
        const bool useNewton =
            newton >= lo && newton <= hi && std::fabs(newton - x) * 2.0 < std::fabs(stepBefore);
        const double next = useNewton ? newton : 0.5 * (lo + hi);
        stepBefore = step;
        step = next - x;
        x = next;
        const double limit = EPSILON * std::max(std::fabs(lo), std::fabs(hi));
        if (std::fabs(step) <= limit || hi - lo <= limit) break;
    }
    return x;
}

// Best candidate so far by squared distance; ties keep the smaller t (candidates may
// arrive out of order).
struct Best {
    Point2 offset;  // point - q
    double t;
    double squared;
};

void offer(Best& best, Point2 offset, double t) {
    const double squared = lengthSquared(offset);
    if (squared < best.squared || (squared == best.squared && t < best.t))
        best = {offset, t, squared};
}

SegmentNearest lineNearest(const Segment& s, Point2 q) {
    const Point2 d = s.p[1] - s.p[0];
    const Point2 r = s.p[0] - q;  // relative to q
    const double length2 = lengthSquared(d);
    double t = 0.0;
    if (length2 > 0.0) t = std::clamp(-dot(r, d) / length2, 0.0, 1.0);
    const Point2 offset = r + d * t;
    const Point2 point = t == 1.0 ? s.p[1] : s.p[0] + d * t;
    return {point, t, length(offset)};
}

Point2 quadraticPoint(const Point2* p, double t) {
    const double u = 1.0 - t;
    return p[0] * (u * u) + p[1] * (2.0 * t * u) + p[2] * (t * t);
}

SegmentNearest quadraticNearest(const Segment& s, Point2 q) {
    // B(t) - q = a t^2 + b t + c, all relative to q.
    const Point2 r0 = s.p[0] - q;
    const Point2 r1 = s.p[1] - q;
    const Point2 r2 = s.p[2] - q;
    const Point2 a = (r0 - r1) + (r2 - r1);
    const Point2 b = (r1 - r0) * 2.0;
    const Point2 c = r0;
    // f = (B - q) . B' from its factors, f' = |B'|^2 + (B - q) . B''.
    const auto evaluate = [&](double t) -> ValueSlope {
        const Point2 r = (a * t + b) * t + c;
        const Point2 v = a * (2.0 * t) + b;
        return {dot(r, v), dot(v, v) + 2.0 * dot(r, a)};
    };
    // f' = 6|a|^2 t^2 + 6 a.b t + |b|^2 + 2 a.c: its roots cut [0, 1] into pieces where
    // f is monotone, so each holds at most one root of f.
    const double k2 = 6.0 * dot(a, a);
    const double k1 = 6.0 * dot(a, b);
    const double k0 = dot(b, b) + 2.0 * dot(a, c);
    double cuts[4] = {0.0, 0.0, 0.0, 0.0};
    int count = 1;
    double root0 = -1.0;
    double root1 = -1.0;
    if (k2 == 0.0) {
        if (k1 != 0.0) root0 = -k0 / k1;
    } else {
        const double discriminant = k1 * k1 - 4.0 * k2 * k0;
        if (discriminant >= 0.0) {
            const double h = -0.5 * (k1 + std::copysign(std::sqrt(discriminant), k1));
            root0 = h / k2;
            if (h != 0.0) root1 = k0 / h;
        }
    }
    if (root1 < root0) std::swap(root0, root1);
    if (root0 > 0.0 && root0 < 1.0) cuts[count++] = root0;
    if (root1 > 0.0 && root1 < 1.0 && root1 != root0) cuts[count++] = root1;
    cuts[count++] = 1.0;

    Best best{r0, 0.0, std::numeric_limits<double>::infinity()};
    offer(best, r0, 0.0);
    const auto offset = [&](double t) {
        const double u = 1.0 - t;
        return r0 * (u * u) + r1 * (2.0 * t * u) + r2 * (t * t);
    };
    double values[4];
    for (int i = 0; i < count; ++i) values[i] = evaluate(cuts[i]).value;
    for (int i = 0; i + 1 < count; ++i) {
        if (i > 0 && values[i] == 0.0) offer(best, offset(cuts[i]), cuts[i]);
        if (values[i] < 0.0 && values[i + 1] > 0.0) {
            const double t = risingRoot(evaluate, cuts[i], cuts[i + 1], values[i], values[i + 1]);
            offer(best, offset(t), t);
        }
    }
    offer(best, r2, 1.0);
    const Point2 point = best.t == 0.0   ? s.p[0]
                         : best.t == 1.0 ? s.p[2]
                                         : quadraticPoint(s.p, best.t);
    return {point, best.t, std::sqrt(best.squared)};
}

// The arc in its own frame: q at u relative to the centre, unrotated. With
// E(theta) = (rx cos, ry sin), h(theta) = (E - u) . E'
//   = A sin cos + B sin - C cos,  A = ry^2 - rx^2, B = rx ux, C = ry uy,
// written from these small coefficients so that a point near the centre of a circle
// gives an h as small as the truth, not rounding noise of the radius squared.
struct ArcFrame {
    Point2 u;
    double a, b, c;
    double rx, ry;
};

ArcFrame arcFrame(const EllipticalArc& arc, Point2 q) {
    const Point2 d = q - arc.centre;
    ArcFrame f{};
    f.u = {arc.cosPhi * d.x + arc.sinPhi * d.y, -arc.sinPhi * d.x + arc.cosPhi * d.y};
    f.a = (arc.ry - arc.rx) * (arc.ry + arc.rx);
    f.b = arc.rx * f.u.x;
    f.c = arc.ry * f.u.y;
    f.rx = arc.rx;
    f.ry = arc.ry;
    return f;
}

ValueSlope arcStationary(const ArcFrame& f, double theta) {
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    return {f.a * s * c + f.b * s - f.c * c, f.a * (c * c - s * s) + f.b * c + f.c * s};
}

Point2 arcOffset(const ArcFrame& f, double theta) {
    return {f.rx * std::cos(theta) - f.u.x, f.ry * std::sin(theta) - f.u.y};
}

constexpr int ARC_MAX_DEPTH = 48;
constexpr int ARC_PIECE_BUDGET = 4096;  // where rounding keeps every test from settling

SegmentNearest arcNearest(const Segment& s, Point2 q) {
    const EllipticalArc& arc = s.arc;
    const ArcFrame f = arcFrame(arc, q);
    const double theta0 = arc.theta1;
    const double theta1 = arc.theta1 + arc.sweep;
    const auto fraction = [&](double theta) {
        if (arc.sweep == 0.0) return 0.0;
        return std::clamp((theta - arc.theta1) / arc.sweep, 0.0, 1.0);
    };
    Best best{arcOffset(f, theta0), 0.0, std::numeric_limits<double>::infinity()};
    offer(best, arcOffset(f, theta0), 0.0);
    offer(best, arcOffset(f, theta1), 1.0);

    // |h''| <= 2|A| + |B| + |C|. h identically zero (q at a circle's centre): every
    // point is equally near, and the start wins.
    const double bound2 = 2.0 * std::fabs(f.a) + std::fabs(f.b) + std::fabs(f.c);
    if (bound2 > 0.0 && arc.sweep != 0.0) {
        const double lo = std::min(theta0, theta1);
        const double hi = std::max(theta0, theta1);
        struct Piece {
            double a, b;
            int depth;
        };
        constexpr int INITIAL = 9;  // pieces of at most a quarter of pi across 2 pi
        Piece stack[INITIAL + ARC_MAX_DEPTH + 2];
        int top = 0;
        const int initial =
            std::clamp(static_cast<int>(std::ceil((hi - lo) / (std::numbers::pi / 4))), 1, INITIAL);
        for (int i = initial - 1; i >= 0; --i) {
            const double a = i == 0 ? lo : lo + (hi - lo) * i / initial;
            const double b = i == initial - 1 ? hi : lo + (hi - lo) * (i + 1) / initial;
            stack[top++] = {a, b, 0};
        }
        const auto evaluate = [&f](double theta) { return arcStationary(f, theta); };
        int budget = ARC_PIECE_BUDGET;
        while (top > 0) {
            const Piece piece = stack[--top];
            const double half = 0.5 * (piece.b - piece.a);
            const double mid = piece.a + half;
            const ValueSlope m = evaluate(mid);
            // Taylor about the middle: |h - h(mid)| <= |h'(mid)| w + bound2 w^2 / 2.
            const double slack = 1.0 + 1e-9;
            if (std::fabs(m.value) >
                (std::fabs(m.slope) * half + 0.5 * bound2 * half * half) * slack)
                continue;  // no root here
            const bool monotone = std::fabs(m.slope) > bound2 * half * slack;
            --budget;
            if (!monotone && piece.depth < ARC_MAX_DEPTH && budget > 0) {
                stack[top++] = {mid, piece.b, piece.depth + 1};
                stack[top++] = {piece.a, mid, piece.depth + 1};
                continue;
            }
            // One root at most (or a piece too small to matter): a rise through zero is
            // a minimum of the distance.
            const double ha = evaluate(piece.a).value;
            const double hb = evaluate(piece.b).value;
            if (ha == 0.0) offer(best, arcOffset(f, piece.a), fraction(piece.a));
            if (hb == 0.0) offer(best, arcOffset(f, piece.b), fraction(piece.b));
            if (ha < 0.0 && hb > 0.0) {
                const double theta = risingRoot(evaluate, piece.a, piece.b, ha, hb);
                offer(best, arcOffset(f, theta), fraction(theta));
            }
            if (!monotone) offer(best, arcOffset(f, mid), fraction(mid));
        }
    }
    const Point2 point = best.t == 0.0   ? arcPoint(arc, theta0)
                         : best.t == 1.0 ? arcPoint(arc, theta1)
                                         : arcPoint(arc, arc.theta1 + best.t * arc.sweep);
    return {point, best.t, std::sqrt(best.squared)};
}

void include(Box2& box, Point2 p) {
    box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y)};
    box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y)};
}

// Puts theta + 2 pi k inside [lo, hi] when some k does; false otherwise.
bool angleWithin(double theta, double lo, double hi, double& inside) {
    constexpr double TURN = 2.0 * std::numbers::pi;
    inside = theta + TURN * std::ceil((lo - theta) / TURN);
    return inside <= hi;
}

}  // namespace

Segment lineSegment(Point2 a, Point2 b, int command) {
    return {SegmentKind::Line, command, {a, b, b, b}, {}};
}

Segment quadraticSegment(Point2 p0, Point2 p1, Point2 p2, int command) {
    return {SegmentKind::Quadratic, command, {p0, p1, p2, p2}, {}};
}

Segment cubicSegment(const Cubic& curve, int command) {
    return {SegmentKind::Cubic, command, {curve.p[0], curve.p[1], curve.p[2], curve.p[3]}, {}};
}

Segment arcSegment(const EllipticalArc& arc, int command) {
    const Point2 start = arcPoint(arc, arc.theta1);
    const Point2 end = arcPoint(arc, arc.theta1 + arc.sweep);
    return {SegmentKind::Arc, command, {start, end, end, end}, arc};
}

Point2 arcPoint(const EllipticalArc& arc, double theta) {
    const double x = arc.rx * std::cos(theta);
    const double y = arc.ry * std::sin(theta);
    return {arc.centre.x + (arc.cosPhi * x - arc.sinPhi * y),
            arc.centre.y + (arc.sinPhi * x + arc.cosPhi * y)};
}

Point2 segmentPoint(const Segment& s, double t) {
    const double u = 1.0 - t;
    switch (s.kind) {
        case SegmentKind::Line:
            return t == 1.0 ? s.p[1] : s.p[0] + (s.p[1] - s.p[0]) * t;
        case SegmentKind::Quadratic:
            return quadraticPoint(s.p, t);
        case SegmentKind::Cubic:
            return s.p[0] * (u * u * u) + s.p[1] * (3.0 * t * u * u) + s.p[2] * (3.0 * t * t * u) +
                   s.p[3] * (t * t * t);
        case SegmentKind::Arc:
            return arcPoint(s.arc, s.arc.theta1 + t * s.arc.sweep);
    }
    return s.p[0];
}

Box2 segmentBounds(const Segment& s) {
    Box2 box{s.p[0], s.p[0]};
    switch (s.kind) {
        case SegmentKind::Cubic:
            include(box, s.p[3]);
            [[fallthrough]];
        case SegmentKind::Quadratic:
            include(box, s.p[2]);
            [[fallthrough]];
        case SegmentKind::Line:
            include(box, s.p[1]);
            return box;
        case SegmentKind::Arc:
            break;
    }
    const EllipticalArc& arc = s.arc;
    const double lo = std::min(arc.theta1, arc.theta1 + arc.sweep);
    const double hi = std::max(arc.theta1, arc.theta1 + arc.sweep);
    include(box, s.p[1]);
    include(box, arcPoint(arc, lo));
    include(box, arcPoint(arc, hi));
    // x is extreme where tan theta = -ry sin phi / (rx cos phi), y where
    // tan theta = ry cos phi / (rx sin phi); each also half a turn on.
    const double extremes[2] = {std::atan2(-arc.ry * arc.sinPhi, arc.rx * arc.cosPhi),
                                std::atan2(arc.ry * arc.cosPhi, arc.rx * arc.sinPhi)};
    for (double theta : extremes) {
        for (double turn : {0.0, std::numbers::pi}) {
            double inside = 0.0;
            if (angleWithin(theta + turn, lo, hi, inside)) include(box, arcPoint(arc, inside));
        }
    }
    // Rounding of the points above and of the ends against the ellipse itself.
    const double scale =
        std::max(std::fabs(arc.centre.x), std::fabs(arc.centre.y)) + std::max(arc.rx, arc.ry);
    const double pad = 16.0 * EPSILON * scale;
    box.lo = {box.lo.x - pad, box.lo.y - pad};
    box.hi = {box.hi.x + pad, box.hi.y + pad};
    return box;
}

SegmentNearest cubicNearest(const Cubic& curve, Point2 q) {
    return preparedCubicNearest(prepareCubic(curve), q);
}

SegmentNearest preparedCubicNearest(const PreparedCubic& curve, Point2 q) {
    const NearestPoint answer = nearestPoint(curve, q);
    return {answer.point, answer.t, answer.distance};
}

SegmentNearest segmentNearest(const Segment& s, Point2 q) {
    switch (s.kind) {
        case SegmentKind::Line:
            return lineNearest(s, q);
        case SegmentKind::Quadratic:
            return quadraticNearest(s, q);
        case SegmentKind::Cubic:
            return cubicNearest({{s.p[0], s.p[1], s.p[2], s.p[3]}}, q);
        case SegmentKind::Arc:
            return arcNearest(s, q);
    }
    return {s.p[0], 0.0, distance(s.p[0], q)};
}

}  // namespace quillfen
