// search.h — best-first subdivision search for the curve sample nearest to Q.
//
// Pieces of the curve are split at their parameter midpoint; each piece is enclosed
// in a region whose key bounds the distance of every point of the piece (bounds.h);
// a child whose key is strictly above the best sample's distance is discarded, and
// the piece with the smallest key is always split next. The search ends when the
// piece taken from the queue is at MAX_LEVEL, or when the queue runs dry (with Q
// beyond the search's reach every piece can be discarded). Samples are t = 0, t = 1
// and one midpoint per expansion; every midpoint is a multiple of 2^-10 and therefore
// an exact table row.
//
// Since every chord end is a table row, a piece is known by its first row and its
// level: it spans 1024 >> level rows, its t values are rows times 2^-10 and its radius
// is the root's times 0.25 per level. Each row's curve point and distance from Q are
// worked out once, the first time the search meets the row, and read from the row
// cache after that. Both children of an expansion are bounded together (child_pair.h).
//
// The capsule key's test for an unreliable cross product (bounds.h) changes nothing
// unless a chord is tiny beside its distance from the origin. A bound worked out once
// per search from the control points and Q clears most chords of that test; the
// expansions run without it until the first piece whose chords the bound does not
// clear, and with it from that piece on. The table must be one buildBernsteinTable
// filled: the bound relies on its rows of non-negative weights summing to 1.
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
// INITIAL_BEST_DISTANCE the previous point stays (and bestRow is NO_ROW).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "bound.h"
#include "bounds.h"
#include "child_pair.h"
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

// What every step of one search reads and none writes: the table, Q, the control
// points and the radius of each level, the coordinates and radii in both lanes of a
// Pair. A local of the search, apart from SearchState, so that the state's stores
// cannot be taken to change it and it can stay in registers.
struct SearchInputs {
    const BernsteinTable* table;
    Pair qx;
    Pair qy;
    Pair cx[CONTROL_POINT_COUNT];
    Pair cy[CONTROL_POINT_COUNT];
    Pair levelRadius[MAX_LEVEL + 1];
    Pair crossBound;  // crossMagnitudeBound of the control points and Q
};

inline SearchInputs inputsOf(const Cubic& curve, Point2 q, const BernsteinTable& table) {
    SearchInputs in;
    in.table = &table;
    in.qx = splat(q.x);
    in.qy = splat(q.y);
    for (int i = 0; i < CONTROL_POINT_COUNT; ++i) {
        in.cx[i] = splat(curve.p[i].x);
        in.cy[i] = splat(curve.p[i].y);
    }
    // Each level's radius is its parent's times 0.25, the same product every child takes.
    double radius = rootRadius(curve);
    for (int level = 0; level <= MAX_LEVEL; ++level, radius *= CHILD_RADIUS_FACTOR)
        in.levelRadius[level] = splat(radius);
    in.crossBound = splat(crossMagnitudeBound(curve, q));
    return in;
}

// The figures of the search under way. A local of the search like SearchInputs, so
// they can stay in registers; copied into SearchState when the search ends.
struct Progress {
    double bestDistance = INITIAL_BEST_DISTANCE;
    int bestRow = NO_ROW;
    int nodeCount = 0;  // the root and both children of every expansion
    int maxQueue = 0;
};

// A queued node carries its piece as the queue entry's tag: the first row above the
// four bits of the level (0..10).
inline std::int32_t pieceTag(int firstRow, int level) {
    return firstRow << 4 | level;
}
inline Piece pieceOfTag(std::int32_t tag) {
    return {tag >> 4, tag & 15};
}

// Rows from the first row of a piece at `level` to its midpoint row.
inline int halfSpan(int level) {
    return TABLE_STEPS / 2 >> level;
}

// Evaluates rows kl and kr into the row cache, side by side: per lane the same
// operations as evaluateRow and distanceBetween.
inline void meetRows(SearchState& state, const SearchInputs& in, int kl, int kr) {
    const double* bl = in.table->rows[kl];
    const double* br = in.table->rows[kr];
    Pair xs = splat(0.0), ys = splat(0.0);
    const Pair b0 = pairOf(bl[0], br[0]), b1 = pairOf(bl[1], br[1]);
    const Pair b2 = pairOf(bl[2], br[2]), b3 = pairOf(bl[3], br[3]);
    xs = xs + in.cx[0] * b0;
    xs = xs + in.cx[1] * b1;
    xs = xs + in.cx[2] * b2;
    xs = xs + in.cx[3] * b3;
    ys = ys + in.cy[0] * b0;
    ys = ys + in.cy[1] * b1;
    ys = ys + in.cy[2] * b2;
    ys = ys + in.cy[3] * b3;
    const Pair dx = xs - in.qx, dy = ys - in.qy;
    storePoints(xs, ys, state.rowPoint[kl], state.rowPoint[kr]);
    storeLanes(sqrtOf(dx * dx + dy * dy), state.rowDistance[kl], state.rowDistance[kr]);
}

// Keeps row k as the best sample when it is strictly closer than the best so far;
// ties keep the older. Selections, not a branch: which sample wins is data.
// bestPoint follows from bestRow when the search ends.
inline void offerRow(Progress& run, const SearchState& state, int k) {
    const double distance = state.rowDistance[k];
    const double best = run.bestDistance;
    run.bestRow = best > distance ? k : run.bestRow;
    run.bestDistance = distance < best ? distance : best;
}

// Records pool node i: the piece over rows first .. last at `level`, with its key.
inline void recordNode(SearchState& state, const SearchInputs& in, int i, int level, int first,
                       int last, double key) {
    state.pool.nodes[i] = {level,
                           state.rowPoint[first],
                           state.rowPoint[last],
                           first * ROW_STEP,
                           last * ROW_STEP,
                           leftLane(in.levelRadius[level]),
                           key};
}

// Records pool nodes i and i + 1, the halves first .. mid and mid .. last at `level`,
// with their keys (lane 0 the left half's): the same fields recordNode writes, but t0
// with t1 and radius with key each go in one paired store, as they sit side by side.
static_assert(offsetof(SearchNode, t1) == offsetof(SearchNode, t0) + sizeof(double));
static_assert(offsetof(SearchNode, key) == offsetof(SearchNode, radius) + sizeof(double));
inline void recordChildren(SearchState& state, const SearchInputs& in, int i, int level, int first,
                           int mid, int last, Pair keys) {
    SearchNode& left = state.pool.nodes[i];
    SearchNode& right = state.pool.nodes[i + 1];
    left.level = level;
    right.level = level;
    left.p0 = state.rowPoint[first];
    left.p1 = state.rowPoint[mid];
    right.p0 = state.rowPoint[mid];
    right.p1 = state.rowPoint[last];
    const Pair step = splat(ROW_STEP);
    storeAdjacent(pairOfInts(first, mid) * step, &left.t0);
    storeAdjacent(pairOfInts(mid, last) * step, &right.t0);
    storeAdjacent(leftLanes(in.levelRadius[level], keys), &left.radius);
    storeAdjacent(rightLanes(in.levelRadius[level], keys), &right.radius);
}

// Queues pool node i, the piece at `level` from row `first`, with `key`.
inline void enqueue(SearchState& state, int i, int level, int first, double key) {
    // Cannot fail: each expansion pops one entry and pushes at most two, and only the
    // at most 1023 nodes of levels 0..9 are expanded, so the queue never holds more
    // than 1 + 1023 = QUEUE_CAPACITY entries.
    [[maybe_unused]] const bool queued = nodeQueuePush(state.queue, i, key, pieceTag(first, level));
    assert(queued);
}

// The queue only grows while an expansion admits its children, so its largest size
// is always seen once the children are in.
inline void noteQueueSize(Progress& run, const SearchState& state) {
    run.maxQueue = state.queue.size > run.maxQueue ? state.queue.size : run.maxQueue;
}

template <class Sink>
void retire(const SearchState& state, int i, Sink& sink) {
    sink(static_cast<const SearchNode&>(state.pool.nodes[i]));
}

// Queues child i, or retires it on the spot when its key cannot beat the best sample.
// `lane` is the child's bit in `keys`: a settled child is decided, and queued with its
// key, without waiting for the other lane's square root and division. Always inlined:
// the expansion has two of these, and a call for each costs more than the code it saves.
template <class Sink>
[[gnu::always_inline]] inline void admit(const Progress& run, SearchState& state, int i, int level,
                                         int first, const KeyPair& keys, int lane, Sink& sink) {
    const bool settled = (keys.settled & lane) != 0;
    const double key = lane == 1 ? leftLane(settled ? keys.endKeys : keys.keys)
                                 : rightLane(settled ? keys.endKeys : keys.keys);
    const bool discard = settled ? (keys.above & lane) != 0 : key > run.bestDistance;
    if (discard) {
        retire(state, i, sink);
    } else {
        enqueue(state, i, level, first, key);
    }
}

// The keys of both halves of the piece over rows first .. last, split at row mid.
// Box keys take no division: they are all left to the comparison with `best`. Without
// CROSS_TESTED, chords must have been cleared by crossMayBeUnreliable.
template <Bound BOUND, bool CROSS_TESTED>
inline KeyPair childKeys(const SearchState& state, const SearchInputs& in, const ChordPair& chords,
                         int first, int mid, int last, int level, double best) {
    const Point2* p = state.rowPoint;
    const Pair r = in.levelRadius[level];
    if constexpr (BOUND == Bound::Box) {
        const Pair keys = boxKeyPair(p[first], p[mid], p[last], r, in.qx, in.qy);
        return {keys, keys, 0, 0};
    } else {
        return capsuleKeyPair<CROSS_TESTED>(chords, state.rowDistance[first],
                                            state.rowDistance[mid], state.rowDistance[last], r,
                                            in.qx, in.qy, best);
    }
}

// Both halves' chords, which capsule keys are worked out from; rounded boxes read the
// rows themselves and get none.
template <Bound BOUND>
inline ChordPair chordsOf(const SearchState& state, int first, int mid, int last) {
    if constexpr (BOUND == Bound::Box) {
        return ChordPair{};
    } else {
        const Point2* p = state.rowPoint;
        return chordPairOf(p[first], p[mid], p[last]);
    }
}

// True when the capsule keys of these chords cannot be worked out without the test for
// an unreliable cross product; rounded boxes never need it.
template <Bound BOUND, bool CROSS_TESTED>
inline bool needsCrossTest(const ChordPair& chords, const SearchInputs& in) {
    if constexpr (BOUND == Bound::Box || CROSS_TESTED) return false;
    return crossMayBeUnreliable(chords, in.crossBound);
}

// Splits the piece of a popped node at its midpoint row and admits both halves.
// Both children get their midpoint rows now, whether they are queued or not: a
// discarded child's row is never read, and for a child at the depth limit the
// midpoint row is its own first row, evaluated again to the same bits. Both cost less
// than a branch. Returns false, having changed nothing, when the chords need the cross
// product test and CROSS_TESTED is off.
template <Bound BOUND, bool CROSS_TESTED, class Sink>
bool expand(Progress& run, SearchState& state, const SearchInputs& in, const Piece& parent,
            Sink& sink) {
    const int level = parent.level + 1;
    const int first = parent.firstRow;
    const int half = halfSpan(parent.level);  // rows from the piece's first row to its midpoint
    const int mid = first + half;
    const int last = mid + half;
    const ChordPair chords = chordsOf<BOUND>(state, first, mid, last);
    if (needsCrossTest<BOUND, CROSS_TESTED>(chords, in)) return false;
    offerRow(run, state, mid);

    const KeyPair keys = childKeys<BOUND, CROSS_TESTED>(state, in, chords, first, mid, last, level,
                                                        run.bestDistance);
    const int left = run.nodeCount;
    recordChildren(state, in, left, level, first, mid, last, keys.keys);
    meetRows(state, in, first + half / 2, mid + half / 2);
    admit(run, state, left, level, first, keys, 1, sink);
    admit(run, state, left + 1, level, mid, keys, 2, sink);
    noteQueueSize(run, state);
    run.nodeCount += 2;
    return true;
}

// Splits pieces, `top` first, until a node at the depth limit leaves the queue or the
// queue runs dry (true), or, with CROSS_TESTED off, until a piece's chords need the
// cross product test (false: `top` is that piece's entry, still to be split).
template <Bound BOUND, bool CROSS_TESTED, class Sink>
[[gnu::always_inline]] inline bool splitPieces(Progress& run, SearchState& state,
                                               const SearchInputs& in, QueueEntry& top,
                                               Sink& sink) {
    for (; top.node != NO_NODE; top = nodeQueuePopEntry(state.queue)) {
        const Piece piece = pieceOfTag(top.tag);
        if (piece.level == MAX_LEVEL) {
            retire(state, top.node, sink);
            return true;
        }
        if (!expand<BOUND, CROSS_TESTED>(run, state, in, piece, sink)) return false;
    }
    return true;
}

// Sets up the root in pool slot 0 and queues it; the root is never tested against
// bestDistance. Its key is the left lane of a split at its own end, a chord from row 0
// to row 1024 like any other.
template <Bound BOUND>
void plantRoot(Progress& run, SearchState& state, const SearchInputs& in) {
    meetRows(state, in, 0, TABLE_STEPS);
    offerRow(run, state, 0);
    offerRow(run, state, TABLE_STEPS);
    const ChordPair chords = chordsOf<BOUND>(state, 0, TABLE_STEPS, TABLE_STEPS);
    const double key = leftLane(
        childKeys<BOUND, true>(state, in, chords, 0, TABLE_STEPS, TABLE_STEPS, 0, run.bestDistance)
            .keys);
    recordNode(state, in, 0, 0, 0, TABLE_STEPS, key);
    run.nodeCount = 1;
    meetRows(state, in, halfSpan(0), halfSpan(0));  // its midpoint row, in both lanes
    enqueue(state, 0, 0, 0, key);
    noteQueueSize(run, state);
}

// Copies the figures of a finished search into the state. Every node it made was
// expanded, discarded as it was made, or retired when the search ended (`lastRetired`:
// the node that ended the loop and the queue's leftovers); each expansion made two.
inline void settle(SearchState& state, const Progress& run, int lastRetired) {
    state.bestDistance = run.bestDistance;
    state.bestRow = run.bestRow;
    if (run.bestRow != NO_ROW) state.bestPoint = state.rowPoint[run.bestRow];
    state.nodeCount = run.nodeCount;
    state.expansions = (run.nodeCount - 1) / 2;
    state.discarded = run.nodeCount - state.expansions - lastRetired;
    state.retired = state.discarded + lastRetired;
    state.maxQueue = run.maxQueue;
}

// Never inlined: inside a caller's loop the search shares the caller's registers and
// keeps more of its own state in memory; as a call of its own it runs about 3% faster.
template <Bound BOUND, class Sink>
[[gnu::noinline]] void search(SearchState& state, const Cubic& curve, Point2 q,
                              const BernsteinTable& table, Sink& sink) {
    const SearchInputs in = inputsOf(curve, q, table);
    Progress run;
    nodeQueueClear(state.queue);
    plantRoot<BOUND>(run, state, in);

    // A queue that runs dry ends the search like a node at the depth limit, with
    // nothing left to drain. The capsule search leaves out the cross product test until
    // the first piece whose chords might need it, and keeps it from there on; box keys
    // have no cross product.
    QueueEntry top = nodeQueuePopEntry(state.queue);
    if (BOUND == Bound::Box || !splitPieces<BOUND, false>(run, state, in, top, sink))
        splitPieces<BOUND, true>(run, state, in, top, sink);
    int lastRetired = top.node != NO_NODE ? 1 : 0;  // the node at the depth limit, if one ended it
    for (int left = nodeQueuePop(state.queue); left != NO_NODE; left = nodeQueuePop(state.queue)) {
        retire(state, left, sink);
        ++lastRetired;
    }
    settle(state, run, lastRetired);
}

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
