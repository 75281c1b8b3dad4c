// bounds.h — the regions that prove a piece of the curve cannot beat the best sample.
//
// A node's region is either the capsule (points within `radius` of the chord p0-p1)
// or the rounded box (points within `radius` of the axis-aligned rectangle spanned by
// p0 and p1). The capsule lies inside the box, so it gives the tighter keys. Every
// formula keeps a fixed operation order: the figures must reproduce to the bit. The
// search works both children of a split out at once, with the same formulas lane by
// lane: child_keys.h.
#pragma once

#include <algorithm>
#include <cmath>

#include "../curve/cubic.h"
#include "../curve/point2.h"

namespace quillfen {

// Radius factor of a child relative to its parent: halving t quarters the second
// differences of the control polygon.
inline constexpr double CHILD_RADIUS_FACTOR = 0.25;

// sqrt(dx^2 + dy^2), the x term added first.
inline double distanceBetween(const Point2& a, const Point2& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// 0.75 * max(|P0 - 2 P1 + P2|, |P1 - 2 P2 + P3|), formed as (max * 3) * 0.25: for a
// cubic the curve never strays further than that from its chord.
double rootRadius(const Cubic& curve);

// The cross product q x d - p0 x p1, formed from absolute coordinates, has terms as
// large as M = |q.x dy| + |q.y dx| + |p0.x p1.y| + |p1.x p0.y|, so the distance it gives
// may be off by a few eps M / |d| (eps = 2^-52). That error exceeds 2^-8 of the chord's
// length |d| only when M > 2^44 |d|^2: a chord far shorter than its distance from the
// origin (a tiny curve far out). There the key could overstate the distance by more
// than the piece's own size and discard pieces holding nearer samples, so the cross
// product is taken relative to p0 instead. Everywhere else the written form stands.
inline constexpr double UNRELIABLE_CROSS_RATIO = 0x1p44;

// True when the absolute cross product may be off by more than 2^-8 of the chord.
inline bool crossIsUnreliable(const Point2& p0, const Point2& p1, const Point2& q, double dx,
                              double dy, double lengthSquared) {
    const double magnitude =
        std::fabs(q.x * dy) + std::fabs(q.y * dx) + std::fabs(p0.x * p1.y) + std::fabs(p1.x * p0.y);
    return magnitude > UNRELIABLE_CROSS_RATIO * lengthSquared;
}

// The key of a chord under about 1e-162 long, whose squared length rounds to zero (so
// that |cross| / |d| would be 0 / 0): the nearer end's distance, less |dx| + |dy| (at
// least the chord's length, so no point of the chord is nearer to q), less r.
inline double shortChordKey(double dx, double dy, double r, double d0, double d1) {
    return ((d1 < d0 ? d1 : d0) - r) - (std::fabs(dx) + std::fabs(dy));
}

// capsuleKey for a chord whose end distances d0 = |p0 - q| and d1 = |p1 - q| are
// already known (the same bits as distanceBetween gives).
inline double capsuleKeyFromEnds(const Point2& p0, const Point2& p1, double r, const Point2& q,
                                 double d0, double d1) {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const bool pastStart = (q.x - p0.x) * dx + (q.y - p0.y) * dy > 0.0;
    const bool beforeEnd = (q.x - p1.x) * dx + (q.y - p1.y) * dy < 0.0;
    if (pastStart && beforeEnd) {
        // The foot of the perpendicular lies inside the chord: |cross| / |d| is the
        // distance to the chord's line, written as |cross| * |d| / |d|^2.
        double cross = q.x * dy - q.y * dx - p0.x * p1.y + p1.x * p0.y;
        const double lengthSquared = dx * dx + dy * dy;
        if (crossIsUnreliable(p0, p1, q, dx, dy, lengthSquared))
            cross = (q.x - p0.x) * dy - (q.y - p0.y) * dx;
        if (lengthSquared > 0.0)
            return std::fabs(cross) * std::sqrt(lengthSquared) / lengthSquared - r;
        return shortChordKey(dx, dy, r, d0, d1);
    }
    return (d1 < d0 ? d1 : d0) - r;
}

// Distance from q to segment p0-p1, minus r (negative inside the capsule).
inline double capsuleKey(const Point2& p0, const Point2& p1, double r, const Point2& q) {
    const double d1 = distanceBetween(p1, q);
    const double d0 = distanceBetween(p0, q);
    return capsuleKeyFromEnds(p0, p1, r, q, d0, d1);
}

// Distance from q to the rectangle spanned by p0, p1 (0 inside), minus r. The min and
// max are std::min and std::max: on equal operands (0.0 and -0.0) they keep the first.
inline double boxKey(const Point2& p0, const Point2& p1, double r, const Point2& q) {
    const double xmin = std::min(p0.x, p1.x);
    const double xmax = std::max(p0.x, p1.x);
    const double ymin = std::min(p0.y, p1.y);
    const double ymax = std::max(p0.y, p1.y);
    const double ax = std::max(std::max(xmin - q.x, q.x - xmax), 0.0);
    const double ay = std::max(std::max(ymin - q.y, q.y - ymax), 0.0);
    return std::sqrt(ax * ax + ay * ay) - r;
}

// A bound, for one search, on the magnitude M that crossIsUnreliable computes for any of
// its chords, so that a chord with M_bound <= 2^44 |d|^2 is known to be reliable
// without working M out, from the curve's control points and Q. Derivation: every curve
// point the search meets is a table row, a sum of control coordinates times weights
// that are non-negative and sum to 1 (bernstein.h), so with E the largest |coordinate|
// among the control points and Q each of its coordinates is at most E (1 + 8 eps) after rounding,
// and S = E (1 + 2^-30) bounds them and Q's. Then |dx|, |dy| <= 2S, the four products of M are at
// most 2S^2, 2S^2, S^2 and S^2, and rounding is monotonic, so the rounded M never exceeds ((2X +
// 2X) + X) + X with X = S * S, all rounded as M is. A NaN coordinate leaves E alone (and makes M
// NaN, which is never unreliable); an infinite one makes the bound infinite, which sends every
// chord to the full test.
double crossMagnitudeBound(const Cubic& curve, Point2 q);

}  // namespace quillfen
