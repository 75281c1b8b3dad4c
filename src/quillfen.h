// quillfen.h — the point of a planar cubic Bézier curve nearest to a query point.
//
//   #include <quillfen/quillfen.h>
//
// Two answers to one question, for a curve given by its four control points P0..P3
// (a Cubic) and a query point q, all in the same units (any unit: nothing here assumes
// pixels):
//
//   nearestPoint   the exact nearest point of the cubic: the roots of the quintic
//                  (B(t) - q) . B'(t) isolated and polished, compared with both ends;
//                  distance within 1e-12 of itself plus 4 ulp of the scene's extent.
//                  prepareCubic and nearestPoints answer many queries on one curve;
//                  allNearestPoints lists every equally near local minimum.
//   searchNearest  Quillfen's best-first subdivision search over the curve sampled at
//                  t = k/1024: pieces are bounded by capsules (or rounded boxes), a
//                  piece whose bound cannot beat the best sample is discarded, and the
//                  piece with the smallest bound is split next. It stops at the first
//                  piece of the finest level (1/1024 of t) taken from the queue, and
//                  answers with the nearest sample it met then, with the figures the
//                  viewer and quillfen-frame report, to the bit. With capsules that has
//                  been the nearest of the 1025 samples in every scene tried; rounded
//                  boxes, being looser, now and then stop on a sample a little farther.
//
// Coordinate bound: every coordinate must be finite and within +-COORDINATE_BOUND
// (1e6); within it every quantity either function computes stays finite. Outside it
// the calls still return, but their answers carry no promise.
//
// Nothing is allocated and no state is shared between calls, so calls from several
// threads at once are safe. searchNearest keeps its node pool and queue on the stack
// (about 190 KB); a program that runs many searches, or wants to draw them, keeps a
// SearchState of its own and calls runNearestSearch (search/search.h) instead. The
// lower-level pieces live beside this header: curve/ (points, the cubic, the Bernstein
// table), search/ (bounds, queue, the search, the exact solver), draw/ (canvas seam,
// frame).
#pragma once

#include "curve/cubic.h"
#include "curve/point2.h"
#include "search/bound.h"
#include "search/exact.h"
#include "search/figures.h"

namespace quillfen {

// What one table search found, and what it cost: found, point, t, distance, expansions,
// discarded, retired, maxQueue (search/figures.h).
using SearchResult = SearchFigures;

// nearestPoint(curve, q), its prepared-curve and batch forms and allNearestPoints are
// declared in search/exact.h, with the accuracy they promise.

// The viewer's table search for q, from a fresh state, with the given bound.
SearchResult searchNearest(const Cubic& curve, Point2 q, Bound bound = Bound::Capsule);

}  // namespace quillfen
