#include "path/path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillfen {
namespace {

constexpr double EPSILON = std::numeric_limits<double>::epsilon();
constexpr double INFINITE = std::numeric_limits<double>::infinity();
// Squared box distances are rounded down by more than their own rounding error (a few
// units in the last place), so a bound never exceeds the true squared distance.
constexpr double BOUND_SHRINK = 1.0 - 8.0 * EPSILON;
// Queue entries on the stack: 4 KiB. Balanced trees of ordinary paths keep a few dozen.
constexpr int QUEUE_CAPACITY = 256;
// Depth-first stack: a balanced tree of 2^31 segments is 32 levels deep.
constexpr int STACK_CAPACITY = 80;

Box2 emptyBox() {
    return {{INFINITE, INFINITE}, {-INFINITE, -INFINITE}};
}

void merge(Box2& box, const Box2& other) {
    box.lo = {std::min(box.lo.x, other.lo.x), std::min(box.lo.y, other.lo.y)};
    box.hi = {std::max(box.hi.x, other.hi.x), std::max(box.hi.y, other.hi.y)};
}

// Lower bound of the squared distance from q to anything in the box.
inline double boxBound(const Box2& b, Point2 q) {
    const double dx = std::max(std::max(b.lo.x - q.x, q.x - b.hi.x), 0.0);
    const double dy = std::max(std::max(b.lo.y - q.y, q.y - b.hi.y), 0.0);
    return (dx * dx + dy * dy) * BOUND_SHRINK;
}

// A region waiting: a node (ref >= 0) or an item in leaf order (ref = ~item).
struct Entry {
    double key;
    int ref;
};

// Min-heap of entries by key, on fixed storage.
struct Queue {
    Entry entries[QUEUE_CAPACITY];
    int size = 0;

    bool full() const { return size == QUEUE_CAPACITY; }
    void push(Entry e) {
        int i = size++;
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (!(e.key < entries[parent].key)) break;
            entries[i] = entries[parent];
            i = parent;
        }
        entries[i] = e;
    }
    Entry pop() {
        const Entry top = entries[0];
        const Entry last = entries[--size];
        int i = 0;
        for (;;) {
            int child = 2 * i + 1;
            if (child >= size) break;
            if (child + 1 < size && entries[child + 1].key < entries[child].key) ++child;
            if (!(entries[child].key < last.key)) break;
            entries[i] = entries[child];
            i = child;
        }
        entries[i] = last;
        return top;
    }
};

// A region is opened while its bound does not exceed this square. The solvers' own
// rounding may put a segment's distance a little below its true distance, which the
// bound keeps to; the reach widens by that rounding so such a segment is still solved.
inline double reachSquared(double distance, double slack) {
    const double reach = distance * (1.0 + 1e-12) + slack;
    return reach * reach;
}

struct Best {
    SegmentNearest nearest;
    int segment;
    double squared;  // reachSquared of nearest.distance: what bounds are compared against
};

bool better(const SegmentNearest& n, int segment, const Best& best) {
    return n.distance < best.nearest.distance ||
           (n.distance == best.nearest.distance && segment < best.segment);
}

// The point at t = 1.
inline Point2 end(const Segment& s) {
    switch (s.kind) {
        case SegmentKind::Quadratic:
            return s.p[2];
        case SegmentKind::Cubic:
            return s.p[3];
        default:
            return s.p[1];
    }
}

struct NoSink {
    static constexpr bool LISTENS = false;  // nothing to tell: the queue's rest is dropped
    void expanded(const PathNode&, int) {}
    void solved(const PathItem&) {}
    void pruned(const Box2&, int, int) {}
};

struct VisitorSink {
    static constexpr bool LISTENS = true;
    PathVisitor visitor;
    void* context;
    void expanded(const PathNode& node, int index) {
        visitor(context, {PathVisitKind::Expanded, node.box, index, -1});
    }
    void solved(const PathItem& item) {
        visitor(context, {PathVisitKind::Solved, item.box, -1, item.segment});
    }
    void pruned(const Box2& box, int node, int segment) {
        visitor(context, {PathVisitKind::Pruned, box, node, segment});
    }
};

// The nearest point of an indexed segment: a cubic's from the solver data the path
// prepared for it, any other kind's from the segment itself.
SegmentNearest itemNearest(const PathItem& item, const Segment* segments,
                           const PreparedCubic* prepared, Point2 q) {
    return item.prepared >= 0 ? preparedCubicNearest(prepared[item.prepared], q)
                              : segmentNearest(segments[item.segment], q);
}

template <class Sink>
class Search {
public:
    Search(const Path& path, Point2 q, Sink& sink)
        : nodes_(path.nodes().data()),
          items_(path.items().data()),
          segments_(path.segments().data()),
          prepared_(path.preparedCubics().data()),
          q_(q),
          slack_(path.roundingSlack()),
          sink_(sink) {}

    PathNearest run() {
        best_ = {{q_, 0.0, INFINITE}, -1, INFINITE};
        reach_ = INFINITE;
        // The root is opened first: nothing is beyond an infinite reach.
        Entry e{boxBound(nodes_[0].box, q_), 0};
        for (;;) {
            if (e.key > reach_) {
                // Those still queued are reported in the order of their keys, as the
                // drawing fades them.
                if constexpr (Sink::LISTENS) {
                    prune(e);
                    while (queue_.size > 0) prune(queue_.pop());
                }
                break;
            }
            open(e.ref);
            if (!next(e)) break;
        }
        const int segment = best_.segment;
        return {segment,
                segments_[segment].command,
                best_.nearest.t,
                best_.nearest.point,
                best_.nearest.distance,
                solved_,
                visited_};
    }

private:
    void prune(const Entry& e) {
        if (e.ref >= 0)
            sink_.pruned(nodes_[e.ref].box, e.ref, -1);
        else
            sink_.pruned(items_[~e.ref].box, -1, items_[~e.ref].segment);
    }

    // The region to open next: the one an opening held back when it is nearer than
    // everything queued (the queue would give it back at once: pushing and popping it
    // is most of a glyph's walk), else the queue's nearest. False when none is left.
    bool next(Entry& e) {
        if (holding_) {
            holding_ = false;
            if (queue_.size == 0 || held_.key < queue_.entries[0].key) {
                e = held_;
                return true;
            }
            queue_.push(held_);
        }
        if (queue_.size == 0) return false;
        e = queue_.pop();
        return true;
    }

    // Queues a region whose bound might still win (the nearest one offered by an
    // opening is held back, see next), or searches it at once when the queue is full.
    void offer(int ref, double key) {
        if (key > reach_) {
            prune({key, ref});
        } else if (!queue_.full()) {
            Entry e{key, ref};
            if (!holding_) {
                held_ = e;
                holding_ = true;
                return;
            }
            if (key < held_.key) std::swap(e, held_);
            queue_.push(e);
        } else {
            descend(ref);
        }
    }

    void open(int ref) {
        if (ref < 0) {
            solve(items_[~ref]);
            return;
        }
        const PathNode& node = nodes_[ref];
        ++visited_;
        sink_.expanded(node, ref);
        if (node.count == 0) {
            offer(node.first, boxBound(nodes_[node.first].box, q_));
            offer(node.first + 1, boxBound(nodes_[node.first + 1].box, q_));
        } else {
            // reachSquared(sqrt(x)) rises with x, so the nearest end's reach is the
            // least: one square root per leaf.
            double ends = INFINITE;
            for (int i = node.first; i < node.first + node.count; ++i) {
                const Segment& s = segments_[items_[i].segment];
                ends = std::min({ends, lengthSquared(s.p[0] - q_), lengthSquared(end(s) - q_)});
            }
            reach_ = std::min(reach_, reachSquared(std::sqrt(ends), slack_));
            for (int i = node.first; i < node.first + node.count; ++i)
                offer(~i, boxBound(items_[i].box, q_));
        }
    }

    void solve(const PathItem& item) {
        ++solved_;
        sink_.solved(item);
        const SegmentNearest n = itemNearest(item, segments_, prepared_, q_);
        if (better(n, item.segment, best_))
            best_ = {n, item.segment, reachSquared(n.distance, slack_)};
        reach_ = std::min(reach_, best_.squared);
    }

    // Depth first below `ref`, nearer child first, for a region the queue had no room for.
    void descend(int ref) {
        int stack[STACK_CAPACITY];
        int top = 0;
        stack[top++] = ref;
        while (top > 0) {
            const int r = stack[--top];
            const Box2& box = r >= 0 ? nodes_[r].box : items_[~r].box;
            if (boxBound(box, q_) > reach_) {
                prune({0.0, r});
                continue;
            }
            if (r < 0) {
                solve(items_[~r]);
                continue;
            }
            const PathNode& node = nodes_[r];
            ++visited_;
            sink_.expanded(node, r);
            if (node.count == 0) {
                const int a = node.first;
                const int b = node.first + 1;
                const bool aFirst = boxBound(nodes_[a].box, q_) <= boxBound(nodes_[b].box, q_);
                stack[top++] = aFirst ? b : a;
                stack[top++] = aFirst ? a : b;
            } else {
                for (int i = node.first + node.count - 1; i >= node.first; --i) stack[top++] = ~i;
            }
        }
    }

    const PathNode* nodes_;
    const PathItem* items_;
    const Segment* segments_;
    const PreparedCubic* prepared_;
    Point2 q_;
    double slack_;
    Sink& sink_;
    Queue queue_;
    Entry held_{};
    bool holding_ = false;
    Best best_{};
    // What a region's bound must not exceed to be opened: the best answer's reach, or
    // sooner the reach of the nearest segment end seen, a point of the path too.
    double reach_ = INFINITE;
    int solved_ = 0;
    int visited_ = 0;
};

template <class Sink>
PathNearest query(const Path& path, Point2 q, Sink& sink) {
    if (path.nodes().empty()) return {-1, -1, 0.0, q, INFINITE, 0, 0};
    Search<Sink> search(path, q, sink);
    return search.run();
}

// Orders hits by distance, then segment.
bool nearer(const PathNearest& a, const PathNearest& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.segment < b.segment);
}

}  // namespace

Path::Path(std::vector<Segment> segments, int commandCount)
    : segments_(std::move(segments)), commandCount_(commandCount) {
    const int n = static_cast<int>(segments_.size());
    if (commandCount_ == 0)
        for (const Segment& s : segments_) commandCount_ = std::max(commandCount_, s.command + 1);
    if (n == 0) return;
    items_.reserve(segments_.size());
    prepared_.reserve(static_cast<std::size_t>(
        std::count_if(segments_.begin(), segments_.end(),
                      [](const Segment& s) { return s.kind == SegmentKind::Cubic; })));
    for (int i = 0; i < n; ++i) {
        const Segment& s = segments_[static_cast<std::size_t>(i)];
        int prepared = -1;
        if (s.kind == SegmentKind::Cubic) {
            prepared = static_cast<int>(prepared_.size());
            prepared_.push_back(prepareCubic({{s.p[0], s.p[1], s.p[2], s.p[3]}}));
        }
        items_.push_back({segmentBounds(s), i, prepared});
    }
    nodes_.reserve(2 * segments_.size());
    nodes_.push_back({});
    // Iterative build over (node, begin, end) ranges of items_.
    struct Range {
        int node, begin, end;
    };
    std::vector<Range> pending = {{0, 0, n}};
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        Box2 box = emptyBox();
        Box2 centres = emptyBox();
        for (int i = r.begin; i < r.end; ++i) {
            const Box2& b = items_[static_cast<std::size_t>(i)].box;
            merge(box, b);
            const Point2 c = (b.lo + b.hi) * 0.5;
            merge(centres, {c, c});
        }
        if (r.end - r.begin <= PATH_LEAF_SIZE) {
            nodes_[static_cast<std::size_t>(r.node)] = {box, r.begin, r.end - r.begin};
            continue;
        }
        const bool alongX = centres.hi.x - centres.lo.x >= centres.hi.y - centres.lo.y;
        const int mid = r.begin + (r.end - r.begin) / 2;
        const auto centre = [alongX](const PathItem& item) {
            return alongX ? item.box.lo.x + item.box.hi.x : item.box.lo.y + item.box.hi.y;
        };
        std::nth_element(items_.begin() + r.begin, items_.begin() + mid, items_.begin() + r.end,
                         [&](const PathItem& a, const PathItem& b) {
                             const double ca = centre(a);
                             const double cb = centre(b);
                             return ca < cb || (ca == cb && a.segment < b.segment);
                         });
        const int left = static_cast<int>(nodes_.size());
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[static_cast<std::size_t>(r.node)] = {box, left, 0};
        pending.push_back({left + 1, mid, r.end});
        pending.push_back({left, r.begin, mid});
    }
    const Box2& all = nodes_[0].box;
    // The solvers work relative to q: their rounding scales with the path's extent
    // (and the distance, which reachSquared covers). An arc is worked out from its centre
    // and radii, so its rounding scales with its ellipse, which may be far larger than
    // the arc: a short arc of a wide ellipse can miss its own ends by many ulps of the
    // path (fuzz_path_data: an arc 5e-4 long of radius 5, 8e-16 beside its end).
    double extent = std::max(all.hi.x - all.lo.x, all.hi.y - all.lo.y);
    for (const Segment& s : segments_)
        if (s.kind == SegmentKind::Arc)
            extent = std::max(extent, 2.0 * std::max(s.arc.rx, s.arc.ry));
    roundingSlack_ = std::isfinite(extent) ? 64.0 * EPSILON * extent : 0.0;
}

PathFromData readPath(std::string_view data) {
    PathData read = readPathData(data);
    if (!read.error.empty()) return {Path(), std::move(read.error), read.errorOffset};
    return {Path(std::move(read.segments), read.commandCount), {}, 0};
}

PathNearest nearestPoint(const Path& path, Point2 q) {
    NoSink sink;
    return query(path, q, sink);
}

PathNearest nearestPointVisiting(const Path& path, Point2 q, PathVisitor visitor, void* context) {
    VisitorSink sink{visitor, context};
    return query(path, q, sink);
}

void nearestPoints(const Path& path, std::span<const Point2> queries, std::span<PathNearest> out) {
    const std::size_t count = std::min(queries.size(), out.size());
    for (std::size_t i = 0; i < count; ++i) out[i] = nearestPoint(path, queries[i]);
}

std::size_t pointsWithin(const Path& path, Point2 q, double radius, std::span<PathNearest> out) {
    if (path.nodes().empty() || !(radius >= 0.0)) return 0;
    const std::span<const PathNode> nodes = path.nodes();
    const std::span<const PathItem> items = path.items();
    const std::span<const Segment> segments = path.segments();
    const double reach = reachSquared(radius, path.roundingSlack());
    std::size_t count = 0;
    const std::size_t room = out.size();
    int stack[STACK_CAPACITY];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const int r = stack[--top];
        const Box2& box = r >= 0 ? nodes[static_cast<std::size_t>(r)].box
                                 : items[static_cast<std::size_t>(~r)].box;
        if (boxBound(box, q) > reach) continue;
        if (r >= 0) {
            const PathNode& node = nodes[static_cast<std::size_t>(r)];
            if (node.count == 0) {
                stack[top++] = node.first + 1;
                stack[top++] = node.first;
            } else {
                for (int i = node.first + node.count - 1; i >= node.first; --i) stack[top++] = ~i;
            }
            continue;
        }
        const PathItem& item = items[static_cast<std::size_t>(~r)];
        const int index = item.segment;
        const Segment& segment = segments[static_cast<std::size_t>(index)];
        const SegmentNearest n =
            itemNearest(item, path.segments().data(), path.preparedCubics().data(), q);
        if (!(n.distance <= radius)) continue;
        const PathNearest hit = {index, segment.command, n.t, n.point, n.distance, 0, 0};
        ++count;
        // The nearest `room` hits so far, as a max-heap once full.
        if (count <= room) {
            out[count - 1] = hit;
            if (count == room) std::make_heap(out.begin(), out.end(), nearer);
        } else if (room > 0 && nearer(hit, out[0])) {
            std::pop_heap(out.begin(), out.end(), nearer);
            out[room - 1] = hit;
            std::push_heap(out.begin(), out.end(), nearer);
        }
    }
    const std::size_t kept = std::min(count, room);
    std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kept), nearer);
    return count;
}

}  // namespace quillfen
