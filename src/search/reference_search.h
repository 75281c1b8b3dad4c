// reference_search.h — the nearest-point search written as plainly as possible: the
// place to read the algorithm first.
//
// One node record per piece, keys from bounds.h's own capsuleKey and boxKey, and a
// min-heap that swaps entries one step at a time and reads keys from the pool. It
// makes no attempt at speed: every step is the search's description taken literally.
// The fast search (search.h) must give the same figures, samples and retired nodes,
// in the same order, to the bit; the tests and the fuzz target hold it to this one,
// so when the two disagree on a single bit, the fast one is the suspect. Storage is
// fixed (about 170 KB); keep ReferenceState off the stack.
//
// An observer may watch the search step by step (search_trace.h records a trace with
// one): it is told when the root is queued, after each expansion, which node each
// retirement hands to the sink, and why the loop ended. Every call gets the state and
// pool indices, read at that moment. The default observer does nothing, so callers
// that pass none get the search unchanged.
#pragma once

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "bound.h"
#include "bounds.h"
#include "search.h"

namespace quillfen::reference {

struct ReferenceState {
    SearchNode pool[POOL_CAPACITY];
    int heap[QUEUE_CAPACITY];  // pool indices; heap[0] has the smallest key
    int heapSize = 0;
    int nodeCount = 0;
    double bestDistance = INITIAL_BEST_DISTANCE;
    Point2 bestPoint = {0.0, 0.0};  // kept across searches
    int bestRow = NO_ROW;
    int expansions = 0;
    int discarded = 0;
    int retired = 0;
    int maxQueue = 0;
};

namespace detail {

inline double keyOf(const SearchNode& n, const Point2& q, bool box) {
    return box ? boxKey(n.p0, n.p1, n.radius, q) : capsuleKey(n.p0, n.p1, n.radius, q);
}

inline double heapKey(const ReferenceState& s, int entry) {
    return s.pool[s.heap[entry]].key;
}

inline void swapEntries(ReferenceState& s, int a, int b) {
    const int t = s.heap[a];
    s.heap[a] = s.heap[b];
    s.heap[b] = t;
}

// Up while the parent's key is strictly greater.
inline void push(ReferenceState& s, int node) {
    int i = s.heapSize++;
    s.heap[i] = node;
    while (i > 0) {
        const int p = (i - 1) / 2;
        if (!(heapKey(s, p) > heapKey(s, i))) break;
        swapEntries(s, i, p);
        i = p;
    }
    if (s.heapSize > s.maxQueue) s.maxQueue = s.heapSize;
}

// Down: with two children, under L only when L is strictly the smaller, else under R,
// and only past a strictly smaller key; -1 when the heap is empty.
inline int pop(ReferenceState& s) {
    if (s.heapSize == 0) return -1;
    const int top = s.heap[0];
    s.heap[0] = s.heap[--s.heapSize];
    int i = 0;
    while (2 * i + 1 < s.heapSize) {
        const int c = 2 * i + 1;
        const double x = heapKey(s, i);
        const double l = heapKey(s, c);
        int next = -1;
        if (c + 1 < s.heapSize) {
            const double r = heapKey(s, c + 1);
            if (x > l)
                next = r > l ? c : c + 1;
            else if (x > r)
                next = c + 1;
        } else if (x > l) {
            next = c;
        }
        if (next < 0) break;
        swapEntries(s, i, next);
        i = next;
    }
    return top;
}

inline void offer(ReferenceState& s, const Point2& sample, int row, const Point2& q) {
    const double d = distanceBetween(sample, q);
    if (s.bestDistance > d) {
        s.bestDistance = d;
        s.bestPoint = sample;
        s.bestRow = row;
    }
}

}  // namespace detail

// Watches nothing: every call compiles away.
struct NoSearchObserver {
    void started(const ReferenceState&) {}
    // `split` was expanded into pool[left] and pool[left + 1]; queuedLeft / queuedRight
    // tell which were pushed (the others were discarded).
    void expanded(const ReferenceState&, int, int, bool, bool) {}
    // pool[node] is about to go to the sink.
    void retired(const ReferenceState&, int) {}
    // The loop ends: pool[node] reached MAX_LEVEL, or node is -1 when the queue ran dry.
    void ended(const ReferenceState&, int) {}
};

// The whole search for the point of `curve` nearest q; every retired node goes to
// sink(const SearchNode&); the observer sees each step (see NoSearchObserver).
template <class Sink, class Observer = NoSearchObserver>
void referenceSearch(ReferenceState& s, const Cubic& curve, Point2 q, Bound bound,
                     const BernsteinTable& table, Sink&& sink, Observer&& observer = Observer{}) {
    using namespace detail;
    const bool box = bound == Bound::Box;
    s.heapSize = 0;
    s.bestDistance = INITIAL_BEST_DISTANCE;
    s.bestRow = NO_ROW;
    s.expansions = s.discarded = s.retired = s.maxQueue = 0;

    SearchNode& root = s.pool[0];
    root.p0 = evaluateRow(table, curve, 0);
    offer(s, root.p0, 0, q);
    root.p1 = evaluateRow(table, curve, TABLE_STEPS);
    offer(s, root.p1, TABLE_STEPS, q);
    root.t0 = 0.0;
    root.t1 = 1.0;
    root.level = 0;
    root.radius = rootRadius(curve);
    root.key = keyOf(root, q, box);
    s.nodeCount = 1;
    push(s, 0);
    observer.started(s);

    for (;;) {
        const int top = pop(s);
        if (top < 0) {
            observer.ended(s, -1);
            break;
        }
        const SearchNode n = s.pool[top];
        if (n.level == MAX_LEVEL) {
            observer.ended(s, top);
            ++s.retired;
            observer.retired(s, top);
            sink(n);
            break;
        }
        const double tm = (n.t1 + n.t0) * 0.5;
        const int row = rowForParameter(tm);
        const Point2 m = evaluateRow(table, curve, row);
        offer(s, m, row, q);
        const int left = s.nodeCount;
        s.pool[left] = {n.level + 1, n.p0, m, n.t0, tm, n.radius * 0.25, 0.0};
        s.pool[left + 1] = {n.level + 1, m, n.p1, tm, n.t1, n.radius * 0.25, 0.0};
        for (int c = left; c <= left + 1; ++c) s.pool[c].key = keyOf(s.pool[c], q, box);
        bool queued[2] = {false, false};
        for (int c = left; c <= left + 1; ++c) {
            if (s.pool[c].key > s.bestDistance) {
                ++s.discarded;
                ++s.retired;
                observer.retired(s, c);
                sink(s.pool[c]);
            } else {
                push(s, c);
                queued[c - left] = true;
            }
        }
        s.nodeCount += 2;
        ++s.expansions;
        observer.expanded(s, top, left, queued[0], queued[1]);
    }
    for (int n = pop(s); n >= 0; n = pop(s)) {
        ++s.retired;
        observer.retired(s, n);
        sink(s.pool[n]);
    }
}

}  // namespace quillfen::reference
