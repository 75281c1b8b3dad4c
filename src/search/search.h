// search.h — best-first subdivision search for the curve sample nearest to Q.
//
// Read reference_search.h first: it is this search written as plainly as possible, one
// step of the description per line, and the tests hold this search to it bit for bit.
// This header is the public face (constants, the state, the entry point); the fast
// expansion lives in search_expansion.h. How each fast step maps to the reference:
//
//   reference                             here (search_expansion.h)
//   node record per piece, in the pool    a Piece (first row, level) carried as the
//                                         queue entry's tag; the pool is still written
//                                         for the sink, never read back
//   evaluateRow at each midpoint          meetRows: each row evaluated once, into the
//                                         row cache, two rows at a time
//   offer(sample)                         offerRow, on cached distances
//   keyOf(left), keyOf(right)             childKeys: both children in the two lanes of
//                                         a Pair (child_keys.h), same operations per lane
//   "key > bestDistance ? discard : push" admit, deciding children whose key is their
//                                         end distance before the other lane's division
//   push / pop with swaps                 nodeQueuePush / nodeQueuePopEntry, sifting
//                                         from a hole (node_queue.h), same tie order
//   expansions, discarded, retired        counted once, when the search ends (settle)
//
// The algorithm: pieces of the curve are split at their parameter midpoint; each piece
// is enclosed in a region whose key bounds the distance of every point of the piece
// (bounds.h); a child whose key is strictly above the best sample's distance is
// discarded, and the piece with the smallest key is always split next. The search ends
// when the piece taken from the queue is at MAX_LEVEL, or when the queue runs dry (with
// Q beyond the search's reach every piece can be discarded). It answers with the nearest
// sample met by then: t = 0, t = 1 and one midpoint per expansion, every midpoint a
// multiple of 2^-10 and therefore an exact table row. Stopping at the first finest-level
// piece is what keeps a frame cheap; it also means the answer is the nearest of the
// samples visited, which with rounded boxes (looser than capsules) now and then is not
// the nearest of all 1025 samples.
//
// Every node the search does not expand is handed, once, to the caller's sink at the
// moment it is retired: discarded children as they are discarded, then the node that
// ended the loop, then the queue's leftovers in pop order (smallest key first). The
// sink is a template parameter, resolved at compile time. The figures and the nearest
// sample are written into SearchState when the search ends: a sink that reads them
// sees the previous search's.
//
// SearchState holds the fixed pool (2047 nodes) and queue (1024 entries), which are
// exactly a search's worst case, and the row cache (1025 rows); no allocation. Only
// bestPoint survives between searches: when no sample comes strictly closer than
// INITIAL_BEST_DISTANCE the previous point stays (and bestRow is NO_ROW). The table must
// be one buildBernsteinTable filled: the capsule search's cross product bound relies on
// its rows of non-negative weights summing to 1.
#pragma once

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "../curve/point2.h"
#include "bound.h"
#include "node_queue.h"
#include "search_node.h"

namespace quillfen {

inline constexpr int MAX_LEVEL = 10;
inline constexpr double INITIAL_BEST_DISTANCE = 30000.0;  // the search's reach
inline constexpr int NO_ROW = -1;
inline constexpr double ROW_STEP = 0x1p-10;  // t of row k is k * ROW_STEP, exactly

// A piece of the curve: rows firstRow .. firstRow + (TABLE_STEPS >> level).
struct Piece {
    int firstRow;
    int level;
};

struct SearchState {
    NodePool pool;  // every node the search makes, with the fields the sink sees
    NodeQueue queue;
    int nodeCount = 0;  // next free pool slot
    double bestDistance = INITIAL_BEST_DISTANCE;
    Point2 bestPoint = {0.0, 0.0};  // kept across searches
    int bestRow = NO_ROW;           // table row of bestPoint, NO_ROW if no sample was in reach
    int expansions = 0;
    int discarded = 0;  // children retired at once because their key exceeded bestDistance
    int retired = 0;    // nodes handed to the sink
    int maxQueue = 0;   // largest queue size seen
    // Curve point and distance from Q of each row this search has met: the rows 0 and
    // 1024, the root's midpoint and the midpoints of both children of every expansion.
    // Every chord end and every popped node's midpoint is one of them.
    Point2 rowPoint[TABLE_ROWS];
    double rowDistance[TABLE_ROWS];
};

namespace search_detail {
template <Bound BOUND, class Sink>
void search(SearchState& state, const Cubic& curve, Point2 q, const BernsteinTable& table,
            Sink& sink);
}  // namespace search_detail

// Forgets every earlier search: the next search starts as the program's first frame
// does, from the nearest point (0, 0). A search resets its queue, pool, figures and
// best distance itself; the nearest point is the one thing it carries over.
inline void resetSearch(SearchState& state) {
    state.bestPoint = {0.0, 0.0};
    state.bestRow = NO_ROW;
}

// One complete search for the point of `curve` nearest q, with regions of the given
// bound and the table; every retired node goes to sink(const SearchNode&). Leaves the
// figures and the nearest sample in `state`.
template <class Sink>
void runNearestSearch(SearchState& state, const Cubic& curve, Point2 q, Bound bound,
                      const BernsteinTable& table, Sink&& sink) {
    if (bound == Bound::Box)
        search_detail::search<Bound::Box>(state, curve, q, table, sink);
    else
        search_detail::search<Bound::Capsule>(state, curve, q, table, sink);
}

}  // namespace quillfen

// The expansion is templates, read wherever the entry point is instantiated.
#include "search_expansion.h"
