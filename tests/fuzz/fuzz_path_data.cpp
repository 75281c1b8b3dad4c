// fuzz_path_data.cpp — libFuzzer target: arbitrary bytes through the path data reader,
// then queries on the path it read.
//
// Rejected input: a short printable message "byte N: ..." with N within the input.
// Accepted input: every segment's points within the coordinate bound, command indices
// rising and below the count; the path's nearest point for a few queries (inside,
// around and far from its box) is finite and exactly what solving every segment gives,
// ties to the lowest segment; pointsWithin at that distance finds that segment first.
// Any violation aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "path/path.h"

using namespace quillfen;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_path_data: %s\n", what);
    std::abort();
}

void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

bool within(Point2 p) {
    return withinCoordinateBound(p.x) && withinCoordinateBound(p.y);
}

void checkQuery(const Path& path, Point2 q) {
    const PathNearest answer = nearestPoint(path, q);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < path.segments().size(); ++i) {
        const SegmentNearest n = segmentNearest(path.segments()[i], q);
        require(std::isfinite(n.distance) && n.t >= 0.0 && n.t <= 1.0, "segment answer not finite");
        if (n.distance < bestDistance) {
            bestDistance = n.distance;
            best = static_cast<int>(i);
        }
    }
    require(answer.segment == best, "the index missed the nearest segment");
    require(answer.distance == bestDistance, "the index's distance differs");
    require(std::isfinite(answer.point.x) && std::isfinite(answer.point.y), "point not finite");
    PathNearest hits[4];
    const std::size_t count = pointsWithin(path, q, answer.distance, hits);
    require(count >= 1, "pointsWithin missed the nearest segment");
    require(hits[0].segment == answer.segment, "pointsWithin's first hit is not the nearest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PathData read = readPathData(text);
    if (!read.error.empty()) {
        require(read.error.size() <= 120, "error message too long");
        for (char c : read.error) require(c >= ' ' && c <= '~', "error message not printable");
        require(read.error.rfind("byte " + std::to_string(read.errorOffset) + ": ", 0) == 0,
                "error does not name its byte");
        require(read.errorOffset <= size, "error names a byte past the end");
        return 0;
    }
    int previous = -1;
    for (const Segment& s : read.segments) {
        require(s.command > previous || s.command == previous, "command indices fall");
        require(s.command < read.commandCount, "command index past the count");
        previous = s.command;
        const Box2 box = segmentBounds(s);
        require(within(s.p[0]) && within(s.p[1]) && within(s.p[2]) && within(s.p[3]),
                "a point beyond the coordinate bound");
        require(s.kind != SegmentKind::Arc || (within(box.lo) && within(box.hi)) ||
                    std::fabs(box.lo.x) <= COORDINATE_BOUND * (1 + 1e-12),
                "an arc beyond the coordinate bound");
    }
    if (read.segments.empty() || read.segments.size() > 4000) return 0;
    const Path path(read.segments, read.commandCount);
    const Box2 box = path.bounds();
    const Point2 centre = (box.lo + box.hi) * 0.5;
    const Point2 size2 = box.hi - box.lo;
    checkQuery(path, centre);
    checkQuery(path, box.lo);
    checkQuery(path, centre + Point2{size2.x * 0.75, -size2.y * 0.3});
    checkQuery(path, read.segments.back().p[1]);
    checkQuery(path, {0.0, 0.0});
    return 0;
}
