// exact.h — the exact point of a cubic nearest to a query point q.
//
// Contract. Let d* be the true minimum of |B(t) - q| over t in [0, 1] and E the scene's
// extent, max(xmax - xmin, ymax - ymin) over the four control points and q. For every
// curve and q within the coordinate bound (cubic.h) whose extent is at least
// MIN_CONTRACT_EXTENT (below it the squared distances fall among the subnormal numbers
// and lose digits; the answer is then still a point of the curve, t in [0, 1]):
//   - the reported distance d satisfies |d - d*| <= 1e-12 d* + 4 ulp(E);
//   - the reported t is a global minimiser within rounding: the exact |B(t) - q| is at
//     most d* (1 + 1e-12) + 8 ulp(E);
//   - `point` is B(t) evaluated in Bernstein form, exactly P0 at t = 0 and P3 at t = 1.
// The distance is worked out from the differences P_i - q, never from absolute
// coordinates, so a scene moved far from the origin keeps its accuracy (a curve a few
// units long near 1e6 gets distances good to about 1e-12 of themselves, where
// |point - q| formed from the absolute point could be off by 1e-9 of itself). Ties
// between equally near points go to the smallest t; when every t is equally near
// (all control points equal, say) the answer is t = 0.
//
// Method. The interior minima of |B(t) - q|^2 are the roots of the quintic
// f(t) = (B(t) - q) . B'(t) where f changes sign from - to +. f is written in Bernstein
// form over [0, 1] (six coefficients, relative to q). Descartes' rule of signs bounds
// the roots in an interval by the sign variations of its coefficients: none means no
// root, one means exactly one; with two or more the interval is halved by de Casteljau's
// construction and each half looked at again. Each interval holding one - to + root is
// solved by Halley steps on the factored form (B - q) . B', which keeps its relative
// accuracy where both factors vanish (q at a cusp); a step that would leave the bracket,
// or make too little progress, is replaced by bisection, and a step landing on the
// bracket's end is a converged step. The roots found and both ends are compared.
//
// Many queries on one curve: prepareCubic keeps the part of the work that does not
// depend on q, and nearestPoints polishes the roots of several queries in lockstep, two
// to an SSE2 register (one at a time without SSE2 or with QUILLFEN_NO_SIMD, as in the
// browser build). The two bracketed roots of one query (a loop's two branches) are
// polished in lockstep too. Every answer of nearestPoints, and of nearestPoint on a
// prepared curve, is bit for bit the answer of nearestPoint(curve, q).
//
// Fixed-size arrays only: nothing is allocated, nothing is shared between calls (safe
// from several threads at once), no recursion, and every loop is bounded. Outside the
// coordinate bound (or with NaN) the calls still return, with no promise on the answer.
#pragma once

#include <span>

#include "../curve/cubic.h"
#include "../curve/point2.h"

namespace quillfen {

inline constexpr double MIN_CONTRACT_EXTENT = 1e-150;

struct NearestPoint {
    Point2 point;     // B(t)
    double t;         // in [0, 1]
    double distance;  // |B(t) - q|, computed relative to q
};

// The q-independent part of the solver for one curve. Plain record; build it with
// prepareCubic.
struct PreparedCubic {
    Cubic curve;
    // Everything below is in units scaled by `scale`, a power of two that brings a tiny
    // curve's legs near 1 (1 for any curve of ordinary size): Halley's step multiplies
    // four of f's factors, and a curve 1e-81 across would make that product underflow.
    // Scaling by a power of two is exact, so the answers are those of the unscaled
    // arithmetic wherever that had no underflow.
    double scale;
    double unscale;  // 1 / scale, also exact
    // B(t) - P0 = a t^3 + b t^2 + c t, and the multiples B' and B'' need.
    Point2 a, b, c;
    Point2 a3, b2, a6;  // 3a, 2b, 6a
    // The control polygon's legs L_j = P(j+1) - P(j), scaled by the weights that turn
    // the products (P_i - q) . L_j into ten times f's Bernstein coefficients / 3.
    Point2 legs[3];
    Point2 legs3[3];   // 3 L_j
    Point2 legs4[3];   // 4 L_j
    Point2 legs6[3];   // 6 L_j
    Point2 legs10[3];  // 10 L_j
};

PreparedCubic prepareCubic(const Cubic& curve);

// The point of the curve nearest to q (contract above).
NearestPoint nearestPoint(const Cubic& curve, Point2 q);
NearestPoint nearestPoint(const PreparedCubic& curve, Point2 q);

// out[i] = nearestPoint(curve, queries[i]) for i below the smaller of the two sizes.
void nearestPoints(const PreparedCubic& curve, std::span<const Point2> queries,
                   std::span<NearestPoint> out);

// Local minimisers of the distance: at most two interior minima and both ends, or three
// interior minima.
inline constexpr int MAX_NEAREST_POINTS = 4;
inline constexpr double DEFAULT_ALL_NEAREST_TOLERANCE = 1e-9;

struct NearestPointSet {
    NearestPoint points[MAX_NEAREST_POINTS];  // sorted by t, each t once
    int count;                                // at least 1
};

// Every local minimiser of |B(t) - q| (an end counts when the distance grows away from
// it) whose distance d satisfies d <= dmin (1 + tolerance) + 4 ulp(E), dmin the least
// of them: both branches of a loop, both ends of an arch seen from its axis. The nearest
// point (nearestPoint's answer) is always among them. When every t is equally near the
// set holds t = 0 alone.
NearestPointSet allNearestPoints(const Cubic& curve, Point2 q,
                                 double tolerance = DEFAULT_ALL_NEAREST_TOLERANCE);

}  // namespace quillfen
