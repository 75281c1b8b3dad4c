// The C functions the npm package's JavaScript calls (index.js).
//
// One query crosses into WebAssembly through a scratch array of doubles rather than
// through allocated memory: the script writes the curve and the point into it, calls,
// and reads the answer from the same array. Each function checks the coordinates it
// reads against the bound and answers with the index of the first bad one (the script
// names the argument from it and asks qf_coordinate_problem for the words), or -1.
#include <emscripten/emscripten.h>

#include <span>

#include "bindings/arrays.h"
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

}  // extern "C"
