// child_keys.h — the keys of both children of a split, worked out side by side.
//
// Lane 0 is the left child, lane 1 the right (child_pair.h). Each lane computes the
// scalar key of bounds.h (capsuleKeyFromEnds, boxKey) operation for operation, so the
// bits are the same as the scalar formulas give: the bit-exactness tests hold the search
// to the plain reference search (reference_search.h), which uses the scalar keys.
#pragma once

#include "../curve/point2.h"
#include "bounds.h"
#include "child_pair.h"

namespace quillfen {

// The capsule search's two phases. The test for an unreliable cross product (bounds.h)
// matters only for chords tiny beside their distance from the origin, and a bound worked
// out once per search (crossMagnitudeBound) clears most chords of it. A capsule search
// runs BoundCleared, leaving the test out, until the first piece whose chords the bound
// does not clear, and CrossTested, with the test, from that piece to its end. Rounded
// boxes have no cross product and run one phase.
enum class Phase { BoundCleared, CrossTested };

// The two chords of a piece split at m, side by side: lane 0 the left chord a-m, lane 1
// the right chord m-b.
struct ChordPair {
    Pair x0, y0;  // chord starts
    Pair x1, y1;  // chord ends
    Pair dx, dy;  // end minus start
    Pair lengthSquared;
};

inline ChordPair chordPairOf(const Point2& a, const Point2& m, const Point2& b) {
    ChordPair c;
    c.x0 = xsOf(a, m);
    c.y0 = ysOf(a, m);
    c.x1 = xsOf(m, b);
    c.y1 = ysOf(m, b);
    c.dx = c.x1 - c.x0;
    c.dy = c.y1 - c.y0;
    c.lengthSquared = c.dx * c.dx + c.dy * c.dy;
    return c;
}

// True when a lane's absolute cross product could be unreliable: the full test
// (crossIsUnreliable) is then needed for that pair of chords.
inline bool crossMayBeUnreliable(const ChordPair& c, Pair magnitudeBound) {
    return laneBits(magnitudeBound > splat(UNRELIABLE_CROSS_RATIO) * c.lengthSquared) != 0;
}

// The keys of both chords, each of radius r (in both lanes, as are qx and qy, Q's
// coordinates). Each lane is capsuleKeyFromEnds on its chord (da, dm, db: the end
// distances from Q), operation for operation, so the bits are the same; both branches
// of each are worked out and the lane's own is kept. Phase::BoundCleared leaves out the
// test for an unreliable cross product: for chords that crossMayBeUnreliable clears,
// where it would pick the absolute form anyway.
//
// Beside the keys, lane bits (LEFT_LANE, RIGHT_LANE) of the lanes whose key is the
// end distance, and of those among them above `best`, and the end-distance keys
// themselves: known as soon as the distances are loaded, long before the other lanes'
// square root and division, which the selected keys wait for.
struct KeyPair {
    Pair keys;
    Pair endKeys;  // min(d0, d1) - r, the same bits as `keys` in the settled lanes
    int settled;   // lanes whose key is min(d0, d1) - r
    int above;     // settled lanes whose key is > best
};

template <Phase PHASE>
inline KeyPair capsuleKeyPair(const ChordPair& c, double da, double dm, double db, Pair r, Pair qx,
                              Pair qy, double best) {
    const Mask pastStart = (qx - c.x0) * c.dx + (qy - c.y0) * c.dy > splat(0.0);
    const Mask beforeEnd = (qx - c.x1) * c.dx + (qy - c.y1) * c.dy < splat(0.0);
    const Mask inside = pastStart & beforeEnd;

    Pair cross = qx * c.dy - qy * c.dx - c.x0 * c.y1 + c.x1 * c.y0;
    if constexpr (PHASE == Phase::CrossTested) {
        const Pair relative = (qx - c.x0) * c.dy - (qy - c.y0) * c.dx;
        const Pair magnitude =
            absOf(qx * c.dy) + absOf(qy * c.dx) + absOf(c.x0 * c.y1) + absOf(c.x1 * c.y0);
        const Mask unreliable = magnitude > splat(UNRELIABLE_CROSS_RATIO) * c.lengthSquared;
        cross = select(unreliable, relative, cross);
    }
    const Pair lineKey = absOf(cross) * sqrtOf(c.lengthSquared) / c.lengthSquared - r;

    const Pair endKey = lessOr(pairOf(dm, db), pairOf(da, dm)) - r;  // d1 < d0 ? d1 : d0
    // shortChordKey where the squared length rounds to zero.
    const Pair shortKey = endKey - (absOf(c.dx) + absOf(c.dy));
    const Pair insideKey = select(c.lengthSquared > splat(0.0), lineKey, shortKey);
    const int settled = ~laneBits(inside) & BOTH_LANES;
    return {select(inside, insideKey, endKey), endKey, settled,
            settled & laneBits(endKey > splat(best))};
}

// The rounded-box keys of both chords of a piece split at m, lane by lane boxKey.
inline Pair boxKeyPair(const Point2& a, const Point2& m, const Point2& b, Pair r, Pair qx,
                       Pair qy) {
    const Pair x0 = xsOf(a, m), y0 = ysOf(a, m);
    const Pair x1 = xsOf(m, b), y1 = ysOf(m, b);
    // std::min(u, v) is v < u ? v : u and std::max(u, v) is u < v ? v : u.
    const Pair xmin = lessOr(x1, x0), xmax = greaterOr(x1, x0);
    const Pair ymin = lessOr(y1, y0), ymax = greaterOr(y1, y0);
    const Pair ax = greaterOr(splat(0.0), greaterOr(qx - xmax, xmin - qx));
    const Pair ay = greaterOr(splat(0.0), greaterOr(qy - ymax, ymin - qy));
    return sqrtOf(ax * ax + ay * ay) - r;
}

}  // namespace quillfen
