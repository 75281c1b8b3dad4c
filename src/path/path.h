// path.h — the nearest point of a whole path: lines, quadratics, cubics and arcs.
//
//   quillfen::PathFromData read = quillfen::readPath("M0 0 C 10 20 30 20 40 0 Z");
//   quillfen::PathNearest near = quillfen::nearestPoint(read.path, {12, 3});
//
// A Path owns its segments (segment.h) and an index over them, built once when the path
// is made: a bounding volume hierarchy, a binary tree of axis-aligned boxes. Each leaf
// holds up to PATH_LEAF_SIZE segments; an inner node's box holds both children's. The
// build splits a node's segments at the median of their box centres along the longer
// side of the centres' box, so the tree is balanced: depth about log2(n / leaf size).
//
// A query is a best-first search over that tree: regions (nodes, then single segments
// by their own box) wait in a queue ordered by the distance from q to their box, a lower
// bound of the distance to anything inside; the nearest waits first. A popped node pushes
// its children (a leaf its segments, whose nearer ends, points of the path, already cap
// the answer), a popped segment is solved exactly (segmentNearest). The search stops
// when the next bound exceeds the best distance found (widened by the solvers' rounding,
// roundingSlack): nothing left can be nearer. The
// queue has a fixed capacity on the stack; should a query ever fill it (many segments
// at the same distance from q, such as q at the centre of a many-sided circle), the
// overflowing region is searched depth first, nearest child first, which is slower but
// gives the same answer. No query allocates; queries on a built path only read it, so
// any number of threads may query one path at once.
//
// Answers: the segment's index (its place in the data or the span the path was made
// from), the command it came from, t within the segment (an arc's: the fraction of its
// sweep), the point and the distance. Ties go to the lowest segment index, then the
// smallest t. Accuracy, as for one curve: |d - d*| <= 1e-12 d* + 4 ulp(E), E the extent
// of the path and q (for an arc, E also spans its ellipse's centre: the arc is only
// given that precisely). A path of no segments answers segment -1 at infinite distance.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../search/exact.h"
#include "path_data.h"
#include "segment.h"

namespace quillfen {

inline constexpr int PATH_LEAF_SIZE = 4;

struct PathNearest {
    int segment;  // -1 for a path of no segments
    int command;
    double t;
    Point2 point;
    double distance;
    // What the query cost: segments solved exactly, index nodes taken from the queue.
    int segmentsSolved;
    int nodesVisited;
};

// One node of the index: a leaf (count > 0) covers items [first, first + count); an
// inner node (count == 0) has its children at nodes first and first + 1.
struct PathNode {
    Box2 box;
    int first;
    int count;
};

// A segment's place in leaf order: its box, its index in the path and, for a cubic, the
// index of its prepared form (preparedCubics(); -1 for other kinds).
struct PathItem {
    Box2 box;
    int segment;
    int prepared;
};

class Path {
public:
    Path() = default;
    // Builds the index; commandCount 0 takes one more than the largest command index.
    explicit Path(std::vector<Segment> segments, int commandCount = 0);
    explicit Path(std::span<const Segment> segments, int commandCount = 0)
        : Path(std::vector<Segment>(segments.begin(), segments.end()), commandCount) {}

    std::span<const Segment> segments() const { return segments_; }
    std::span<const PathNode> nodes() const { return nodes_; }
    std::span<const PathItem> items() const { return items_; }
    // Each cubic's part of the exact solver that does not depend on q, made once here
    // rather than for every query that solves it.
    std::span<const PreparedCubic> preparedCubics() const { return prepared_; }
    int commandCount() const { return commandCount_; }
    // The box of every segment (empty, lo > hi, for a path of none).
    Box2 bounds() const { return nodes_.empty() ? Box2{{1, 1}, {0, 0}} : nodes_[0].box; }
    // How far below its true distance a segment's rounding may put it: the queries open
    // every region whose bound lies within this (and 1e-12 of the distance) of the best.
    double roundingSlack() const { return roundingSlack_; }

private:
    std::vector<Segment> segments_;
    std::vector<PathNode> nodes_;
    std::vector<PathItem> items_;
    std::vector<PreparedCubic> prepared_;
    int commandCount_ = 0;
    double roundingSlack_ = 0.0;
};

struct PathFromData {
    Path path;
    std::string error;  // "byte N: ..." (path_data.h); empty when the data was read
    std::size_t errorOffset = 0;
};

// Reads SVG path data (path_data.h) and builds its path.
PathFromData readPath(std::string_view data);

// The nearest point of the path to q.
PathNearest nearestPoint(const Path& path, Point2 q);

// The nearest point for each query; out must hold as many answers as there are queries
// (only the first out.size() queries are answered otherwise).
void nearestPoints(const Path& path, std::span<const Point2> queries, std::span<PathNearest> out);

// Every segment whose nearest point lies within `radius` of q, its nearest point
// (segmentsSolved and nodesVisited are 0), sorted by distance, then segment. Returns
// how many segments there are within the radius; out receives the nearest
// min(count, out.size()) of them.
std::size_t pointsWithin(const Path& path, Point2 q, double radius, std::span<PathNearest> out);

// What a query did with each region, in the order it did it, for drawing the search.
enum class PathVisitKind : unsigned char {
    Expanded,  // a node taken from the queue and opened
    Solved,    // a segment taken from the queue and solved
    Pruned,    // a node or segment whose bound could not beat the best: never opened
};
struct PathVisit {
    PathVisitKind kind;
    Box2 box;
    int node;     // index into nodes(), or -1 for a segment
    int segment;  // the segment, or -1 for a node
};
using PathVisitor = void (*)(void* context, const PathVisit& visit);

// nearestPoint, telling `visitor` about every region as it is expanded, solved or found
// unable to win (those still queued when the search ends are reported pruned last).
PathNearest nearestPointVisiting(const Path& path, Point2 q, PathVisitor visitor, void* context);

}  // namespace quillfen
