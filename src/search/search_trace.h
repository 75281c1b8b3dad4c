// search_trace.h — the record of one search, expansion by expansion, for watching it
// think: what was split, the sample at its midpoint, where its two children went, the
// best sample and the queue's size after each step, and why the search stopped.
//
// The trace is taken by running the reference search (reference_search.h) with a
// recording observer; the tests hold the reference search to the fast one bit for bit,
// so the trace is the fast search's too (its figures, samples and retirement order),
// while the fast search itself stays free of any hook. Storage is fixed: a search
// makes at most 1023 expansions (levels 0..9 of a binary tree), 2047 nodes and 1024
// retirements, so every array has its worst case; no allocation. A SearchTrace is
// about 300 KB: keep it off the stack.
//
// Step k of a trace is the search's state after k expansions (0 <= k <= stepCount).
// The last step also holds the end: the piece that stopped the search (if any) and the
// queue's leftovers, retired smallest key first. Drawing the retired nodes of the last
// step in order is the frame's own outline sequence.
#pragma once

#include <algorithm>
#include <cmath>

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "../curve/point2.h"
#include "bound.h"
#include "reference_search.h"
#include "search.h"
#include "search_node.h"

namespace quillfen {

inline constexpr int MAX_TRACE_STEPS = (1 << MAX_LEVEL) - 1;   // 1023 expansions
inline constexpr int MAX_TRACE_RETIRED = MAX_TRACE_STEPS + 1;  // one node more than expansions

// A sample of the curve: its parameter, point and distance from Q.
struct TraceSample {
    bool found;  // false for "no sample within the search's reach yet"
    double t;
    Point2 point;
    double distance;
};

// One expansion: pool indices of the node split and its two children.
struct TraceStep {
    int split;
    int children[2];  // split's left and right halves
    bool queued[2];   // false: discarded, its key above the best distance
    TraceSample midpoint;
    TraceSample best;  // after the expansion
    int queueSize;     // after both children were admitted
};

// A node as it left the search, and the step that retired it (an expansion's discarded
// children belong to the step after it; the end's nodes to the last step).
struct TraceRetirement {
    int node;
    int step;
};

struct SearchTrace {
    Bound bound = Bound::Capsule;
    Point2 q = {0.0, 0.0};
    TraceSample startBest{};  // after both ends were offered
    int stepCount = 0;
    TraceStep steps[MAX_TRACE_STEPS];
    bool endedFinest = false;  // false: the queue ran dry
    int endNode = -1;          // the node whose level ended the search, or -1
    int retiredCount = 0;
    int endRetiredFrom = 0;  // retirements from here on are the end's
    TraceRetirement retired[MAX_TRACE_RETIRED];
    int nodeCount = 0;
    SearchNode nodes[POOL_CAPACITY];  // node 0 is the root
};

namespace trace_detail {

inline TraceSample bestSample(const reference::ReferenceState& s) {
    if (s.bestRow == NO_ROW) return {false, 0.0, {0.0, 0.0}, 0.0};
    return {true, s.bestRow * ROW_STEP, s.bestPoint, s.bestDistance};
}

// The observer that fills a SearchTrace.
struct TraceRecorder {
    SearchTrace& trace;
    Point2 q;
    bool ending = false;

    void started(const reference::ReferenceState& s) { trace.startBest = bestSample(s); }

    void expanded(const reference::ReferenceState& s, int split, int left, bool queuedLeft,
                  bool queuedRight) {
        TraceStep& step = trace.steps[trace.stepCount++];
        step.split = split;
        step.children[0] = left;
        step.children[1] = left + 1;
        step.queued[0] = queuedLeft;
        step.queued[1] = queuedRight;
        // The midpoint is the children's shared end; its t is an exact table row.
        const Point2 m = s.pool[left].p1;
        step.midpoint = {true, s.pool[left].t1, m, distanceBetween(m, q)};
        step.best = bestSample(s);
        step.queueSize = s.heapSize;
    }

    void retired(const reference::ReferenceState& s, int node) {
        trace.retired[trace.retiredCount++] = {node, ending ? s.expansions : s.expansions + 1};
    }

    void ended(const reference::ReferenceState& s, int node) {
        ending = true;
        trace.endedFinest = node >= 0;
        trace.endNode = node;
        trace.endRetiredFrom = trace.retiredCount;
        (void)s;
    }
};

}  // namespace trace_detail

// Runs the reference search on `state` (reset first, as a fresh search starts from the
// nearest point (0, 0)) and records its trace; every retired node also goes to `sink`.
template <class Sink>
void recordSearchTrace(SearchTrace& trace, reference::ReferenceState& state, const Cubic& curve,
                       Point2 q, Bound bound, const BernsteinTable& table, Sink&& sink) {
    trace.bound = bound;
    trace.q = q;
    trace.stepCount = 0;
    trace.retiredCount = 0;
    trace.endRetiredFrom = 0;
    trace.endNode = -1;
    trace.endedFinest = false;
    state.bestPoint = {0.0, 0.0};
    state.bestRow = NO_ROW;
    reference::referenceSearch(state, curve, q, bound, table, sink,
                               trace_detail::TraceRecorder{trace, q});
    trace.nodeCount = state.nodeCount;
    for (int i = 0; i < state.nodeCount; ++i) trace.nodes[i] = state.pool[i];
}

inline void recordSearchTrace(SearchTrace& trace, reference::ReferenceState& state,
                              const Cubic& curve, Point2 q, Bound bound,
                              const BernsteinTable& table) {
    recordSearchTrace(trace, state, curve, q, bound, table, [](const SearchNode&) {});
}

// The figures of the traced search, as searchFigures gives them for the fast one.
inline int traceDiscarded(const SearchTrace& trace) {
    int n = 0;
    for (int i = 0; i < trace.stepCount; ++i)
        n += (trace.steps[i].queued[0] ? 0 : 1) + (trace.steps[i].queued[1] ? 0 : 1);
    return n;
}

// The best sample shown at step k (0 <= k <= stepCount).
inline const TraceSample& traceBestAt(const SearchTrace& trace, int k) {
    return k == 0 ? trace.startBest : trace.steps[k - 1].best;
}

// The nodes waiting in the queue at step k (0 <= k <= stepCount), written to `out`
// (room for QUEUE_CAPACITY) smallest key first, ties by node index; returns how many.
// At the last step this is the queue as the end found it, before its leftovers were
// retired (the node that ended the search excluded).
inline int traceQueueAt(const SearchTrace& trace, int k, int* out) {
    bool waiting[POOL_CAPACITY] = {};
    waiting[0] = true;
    for (int i = 0; i < k; ++i) {
        const TraceStep& step = trace.steps[i];
        waiting[step.split] = false;
        for (int c = 0; c < 2; ++c)
            if (step.queued[c]) waiting[step.children[c]] = true;
    }
    if (k == trace.stepCount && trace.endNode >= 0) waiting[trace.endNode] = false;
    int count = 0;
    for (int n = 0; n < trace.nodeCount; ++n)
        if (waiting[n]) out[count++] = n;
    // A NaN key (never expected) sorts last, so the order stays a strict weak one.
    const auto rank = [&](int n) {
        const double key = trace.nodes[n].key;
        return key == key ? key : HUGE_VAL;
    };
    std::sort(out, out + count, [&](int a, int b) {
        const double ka = rank(a);
        const double kb = rank(b);
        return ka < kb || (!(kb < ka) && a < b);
    });
    return count;
}

// The node split next after step k, or -1 at the last step.
inline int traceNextSplit(const SearchTrace& trace, int k) {
    return k < trace.stepCount ? trace.steps[k].split : -1;
}

}  // namespace quillfen
