// The C functions the npm package's JavaScript calls (index.js).
//
// One query crosses into WebAssembly through a scratch array of doubles rather than
// through allocated memory: the script writes the curve and the point into it, calls,
// and reads the answer from the same array. Each function checks the coordinates it
// reads against the bound and answers with the index of the first bad one (the script
// names the argument from it and asks qf_coordinate_problem for the words), or -1.
//
// A path lives in WebAssembly memory from qf_path_new until qf_path_free: the script's
// Path object holds its address.
#include <emscripten/emscripten.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bindings/arrays.h"
#include "path/path.h"
#include "quillfen.h"

namespace quillfen {
namespace {

// Room for the largest single call: a curve (8), a point (2), and an answer of at most
// nine numbers.
constexpr int SCRATCH_SIZE = 20;
double scratch[SCRATCH_SIZE];

constexpr int CURVE_AT = 0;  // eight numbers: P0x, P0y, ..., P3x, P3y
constexpr int QUERY_AT = 8;  // two: qx, qy

Cubic scratchCubic() {
    return Cubic{{{scratch[0], scratch[1]},
                  {scratch[2], scratch[3]},
                  {scratch[4], scratch[5]},
                  {scratch[6], scratch[7]}}};
}

// What the path reader said about the data last refused.
std::string pathError;

void storePathNearest(double* out, const PathNearest& near) {
    out[0] = static_cast<double>(near.segment);
    out[1] = static_cast<double>(near.command);
    out[2] = near.t;
    out[3] = near.point.x;
    out[4] = near.point.y;
    out[5] = near.distance;
}

int badIndex(std::span<const double> values) {
    const std::size_t bad = firstBadCoordinate(values);
    return bad == NO_BAD_VALUE ? -1 : static_cast<int>(bad);
}

}  // namespace
}  // namespace quillfen

using namespace quillfen;

extern "C" {

EMSCRIPTEN_KEEPALIVE double* qf_scratch() {
    return scratch;
}

EMSCRIPTEN_KEEPALIVE const char* qf_coordinate_problem(double v) {
    const char* problem = coordinateProblem(v);
    return problem ? problem : "";
}

// Curve and q in the scratch array -> x, y, t, distance from its start.
EMSCRIPTEN_KEEPALIVE int qf_nearest_point() {
    const int bad = badIndex(std::span<const double>(scratch + CURVE_AT, 10));
    if (bad >= 0) return bad;
    const NearestPoint near =
        nearestPoint(scratchCubic(), {scratch[QUERY_AT], scratch[QUERY_AT + 1]});
    scratch[0] = near.point.x;
    scratch[1] = near.point.y;
    scratch[2] = near.t;
    scratch[3] = near.distance;
    return -1;
}

// Curve and q in the scratch array -> found, x, y, t, distance, expansions, discarded,
// retired, maxQueue from its start.
EMSCRIPTEN_KEEPALIVE int qf_search_nearest(int box) {
    const int bad = badIndex(std::span<const double>(scratch + CURVE_AT, 10));
    if (bad >= 0) return bad;
    const SearchResult result =
        searchNearest(scratchCubic(), {scratch[QUERY_AT], scratch[QUERY_AT + 1]},
                      box ? Bound::Box : Bound::Capsule);
    scratch[0] = result.found ? 1.0 : 0.0;
    scratch[1] = result.point.x;
    scratch[2] = result.point.y;
    scratch[3] = result.t;
    scratch[4] = result.distance;
    scratch[5] = result.expansions;
    scratch[6] = result.discarded;
    scratch[7] = result.retired;
    scratch[8] = result.maxQueue;
    return -1;
}

// Many queries on one curve: the curve in the scratch array, the queries at `pairs`
// (2n doubles), the answers at `out`: t, x, y, distance, n doubles each. Returns -1, or
// the index of the first bad coordinate: 0..7 the curve's, 8 + i for pairs[i].
EMSCRIPTEN_KEEPALIVE int qf_nearest_points(const double* pairs, int n, double* out) {
    const int bad = badIndex(std::span<const double>(scratch + CURVE_AT, 8));
    if (bad >= 0) return bad;
    const auto count = static_cast<std::size_t>(n);
    const std::span<const double> queries(pairs, 2 * count);
    const int badPair = badIndex(queries);
    if (badPair >= 0) return 8 + badPair;
    nearestPointsInto(scratchCubic(), queries,
                      {out, out + count, out + 2 * count, 1, out + 3 * count});
    return -1;
}

// SVG path data, `length` bytes of UTF-8 at `data` -> a new path, or null when the
// reader refused it (its message, "byte N: ...", then waits in qf_path_error).
EMSCRIPTEN_KEEPALIVE Path* qf_path_new(const char* data, int length) {
    PathFromData read = readPath(std::string_view(data, static_cast<std::size_t>(length)));
    if (!read.error.empty()) {
        pathError = std::move(read.error);
        return nullptr;
    }
    return new Path(std::move(read.path));
}

EMSCRIPTEN_KEEPALIVE const char* qf_path_error() {
    return pathError.c_str();
}

EMSCRIPTEN_KEEPALIVE void qf_path_free(Path* path) {
    delete path;
}

EMSCRIPTEN_KEEPALIVE int qf_path_segment_count(const Path* path) {
    return static_cast<int>(path->segments().size());
}

// q in the scratch array -> segment, command, t, x, y, distance from its start.
EMSCRIPTEN_KEEPALIVE int qf_path_nearest_point(const Path* path) {
    const int bad = badIndex(std::span<const double>(scratch, 2));
    if (bad >= 0) return bad;
    storePathNearest(scratch, nearestPoint(*path, {scratch[0], scratch[1]}));
    return -1;
}

// Many queries on one path: the queries at `pairs` (2n doubles), the answers at `out`
// (t, x, y, distance, n doubles each) and `ints` (segment, command, n ints each).
// Returns -1, or i for a bad pairs[i].
EMSCRIPTEN_KEEPALIVE int qf_path_nearest_points(const Path* path, const double* pairs, int n,
                                                double* out, int* ints) {
    const auto count = static_cast<std::size_t>(n);
    const std::span<const double> queries(pairs, 2 * count);
    const int bad = badIndex(queries);
    if (bad >= 0) return bad;
    nearestPointsInto(*path, queries, {out, out + count, out + 2 * count, 1, out + 3 * count}, ints,
                      ints + count);
    return -1;
}

// q in the scratch array -> every segment within `radius`, nearest first, at `out`: six
// doubles a hit as qf_path_nearest_point writes them, room for one hit per segment. The
// number of hits goes to the scratch array's start.
EMSCRIPTEN_KEEPALIVE int qf_path_points_within(const Path* path, double radius, double* out) {
    const int bad = badIndex(std::span<const double>(scratch, 2));
    if (bad >= 0) return bad;
    std::vector<PathNearest> hits(path->segments().size());
    const std::size_t count = pointsWithin(*path, {scratch[0], scratch[1]}, radius, hits);
    for (std::size_t i = 0; i < count; ++i) storePathNearest(out + 6 * i, hits[i]);
    scratch[0] = static_cast<double>(count);
    return -1;
}

}  // extern "C"
