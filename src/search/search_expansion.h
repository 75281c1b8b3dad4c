// search_expansion.h — how the search splits pieces: the fast form of the loop that
// reference_search.h writes plainly. Included by search.h; not a header of its own.
//
// Since every chord end is a table row, a piece is known by its first row and its
// level: it spans 1024 >> level rows, its t values are rows times 2^-10 and its radius
// is the root's times 0.25 per level. Each row's curve point and distance from Q are
// worked out once, the first time the search meets the row, and read from the row
// cache after that. Both children of an expansion are bounded together, lane by lane
// (child_pair.h, child_keys.h). The capsule search runs in two phases (Phase,
// child_keys.h) so that the cross product test costs nothing where it cannot matter.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "bounds.h"
#include "child_keys.h"
#include "child_pair.h"
#include "node_queue.h"
#include "search.h"
#include "search_node.h"

namespace quillfen {

namespace search_detail {

// What one expansion did: split the piece, or (Phase::BoundCleared only) left it
// untouched because its chords need the cross product test.
enum class Expansion { Done, NeedsCrossTest };

// Why a run of expansions stopped: the search is over (a node at the depth limit left
// the queue, or the queue ran dry), or the next piece needs the cross product test.
enum class SplitEnd { SearchOver, NeedsCrossTest };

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
    const double key = lane == LEFT_LANE ? leftLane(settled ? keys.endKeys : keys.keys)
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
// Phase::CrossTested, chords must have been cleared by crossMayBeUnreliable.
template <Bound BOUND, Phase PHASE>
inline KeyPair childKeys(const SearchState& state, const SearchInputs& in, const ChordPair& chords,
                         int first, int mid, int last, int level, double best) {
    const Point2* p = state.rowPoint;
    const Pair r = in.levelRadius[level];
    if constexpr (BOUND == Bound::Box) {
        const Pair keys = boxKeyPair(p[first], p[mid], p[last], r, in.qx, in.qy);
        return {keys, keys, 0, 0};
    } else {
        return capsuleKeyPair<PHASE>(chords, state.rowDistance[first], state.rowDistance[mid],
                                     state.rowDistance[last], r, in.qx, in.qy, best);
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
template <Bound BOUND, Phase PHASE>
inline bool needsCrossTest(const ChordPair& chords, const SearchInputs& in) {
    if constexpr (BOUND == Bound::Box || PHASE == Phase::CrossTested) return false;
    return crossMayBeUnreliable(chords, in.crossBound);
}

// Splits the piece of a popped node at its midpoint row and admits both halves.
// Both children get their midpoint rows now, whether they are queued or not: a
// discarded child's row is never read, and for a child at the depth limit the
// midpoint row is its own first row, evaluated again to the same bits. Both cost less
// than a branch. In Phase::BoundCleared, a piece whose chords need the cross product
// test is left as it was: NeedsCrossTest, nothing changed.
template <Bound BOUND, Phase PHASE, class Sink>
Expansion expand(Progress& run, SearchState& state, const SearchInputs& in, const Piece& parent,
                 Sink& sink) {
    const int level = parent.level + 1;
    const int first = parent.firstRow;
    const int half = halfSpan(parent.level);  // rows from the piece's first row to its midpoint
    const int mid = first + half;
    const int last = mid + half;
    const ChordPair chords = chordsOf<BOUND>(state, first, mid, last);
    if (needsCrossTest<BOUND, PHASE>(chords, in)) return Expansion::NeedsCrossTest;
    offerRow(run, state, mid);

    const KeyPair keys =
        childKeys<BOUND, PHASE>(state, in, chords, first, mid, last, level, run.bestDistance);
    const int left = run.nodeCount;
    recordChildren(state, in, left, level, first, mid, last, keys.keys);
    meetRows(state, in, first + half / 2, mid + half / 2);
    admit(run, state, left, level, first, keys, LEFT_LANE, sink);
    admit(run, state, left + 1, level, mid, keys, RIGHT_LANE, sink);
    noteQueueSize(run, state);
    run.nodeCount += 2;
    return Expansion::Done;
}

// Splits pieces, `top` first, until a node at the depth limit leaves the queue or the
// queue runs dry (SearchOver), or, in Phase::BoundCleared, until a piece's chords need
// the cross product test (NeedsCrossTest: `top` is that piece's entry, still to be split).
template <Bound BOUND, Phase PHASE, class Sink>
[[gnu::always_inline]] inline SplitEnd splitPieces(Progress& run, SearchState& state,
                                                   const SearchInputs& in, QueueEntry& top,
                                                   Sink& sink) {
    for (; top.node != NO_NODE; top = nodeQueuePopEntry(state.queue)) {
        const Piece piece = pieceOfTag(top.tag);
        if (piece.level == MAX_LEVEL) {
            retire(state, top.node, sink);
            return SplitEnd::SearchOver;
        }
        if (expand<BOUND, PHASE>(run, state, in, piece, sink) == Expansion::NeedsCrossTest)
            return SplitEnd::NeedsCrossTest;
    }
    return SplitEnd::SearchOver;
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
    const double key =
        leftLane(childKeys<BOUND, Phase::CrossTested>(state, in, chords, 0, TABLE_STEPS,
                                                      TABLE_STEPS, 0, run.bestDistance)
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
    // nothing left to drain. The capsule search runs its two phases (Phase); box keys
    // have no cross product and run one.
    QueueEntry top = nodeQueuePopEntry(state.queue);
    if (BOUND == Bound::Box || splitPieces<BOUND, Phase::BoundCleared>(run, state, in, top, sink) ==
                                   SplitEnd::NeedsCrossTest)
        splitPieces<BOUND, Phase::CrossTested>(run, state, in, top, sink);
    int lastRetired = top.node != NO_NODE ? 1 : 0;  // the node at the depth limit, if one ended it
    for (int left = nodeQueuePop(state.queue); left != NO_NODE; left = nodeQueuePop(state.queue)) {
        retire(state, left, sink);
        ++lastRetired;
    }
    settle(state, run, lastRetired);
}

}  // namespace search_detail

}  // namespace quillfen
