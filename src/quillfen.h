// quillfen.h — the point of a planar cubic Bézier curve nearest to a query point.
//
//   #include <quillfen/quillfen.h>
//
// Two answers to one question, for a curve given by its four control points P0..P3
// and a query point q, all in the same units (any unit: nothing here assumes pixels):
//
//   nearestPoint   the exact nearest point of the cubic: the roots of the quintic
//                  (B(t) - q) . B'(t) isolated by the chain of its derivatives and
//                  polished by bracketed Newton steps, compared with both ends.
//   searchNearest  Quillfen's best-first subdivision search over the curve sampled at
//                  t = k/1024: pieces are bounded by capsules (or rounded boxes), a
//                  piece whose bound cannot beat the best sample is discarded, and the
//                  piece with the smallest bound is split next. Its answer is the
//                  nearest of the 1025 samples the search visits, with the figures the
//                  viewer and quillfen-frame report, to the bit.
//
// Coordinate bound: every coordinate must be finite and within +-COORDINATE_BOUND
// (1e6); within it every quantity either function computes stays finite. Outside it
// the calls still return, but their answers carry no promise.
//
// Nothing is allocated and no state is shared between calls, so calls from several
// threads at once are safe. searchNearest keeps its node pool and queue on the stack
// (about 190 KB); a program that runs many searches, or wants to draw them, keeps a
// SearchState of its own and calls runNearestSearch (search/search.h) instead. The
// lower-level pieces live beside this header: curve/ (scene, Bernstein table),
// search/ (bounds, queue, the search, the exact solver), draw/ (canvas seam, frame).
#pragma once

#include <array>

#include "curve/point2.h"
#include "curve/scene.h"
#include "search/exact.h"
#include "search/figures.h"

namespace quillfen {

// The region that bounds each piece of the curve in the search.
enum class Bound {
    Capsule,  // points within r of the piece's chord: the tighter bound, the viewer's default
    Box,      // points within r of the rectangle spanned by the chord
};

// What one table search found, and what it cost: found, point, t, distance, expansions,
// discarded, retired, maxQueue (search/figures.h).
using SearchResult = SearchFigures;

// The exact point of the cubic with control points `control` nearest to q; ties keep
// the smallest t.
NearestPoint nearestPoint(const std::array<Point2, 4>& control, Point2 q);

// The viewer's table search for q, from a fresh state, with the given bound.
SearchResult searchNearest(const std::array<Point2, 4>& control, Point2 q,
                           Bound bound = Bound::Capsule);

}  // namespace quillfen
