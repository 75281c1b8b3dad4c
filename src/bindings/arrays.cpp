#include "bindings/arrays.h"

#include <algorithm>

#include "search/exact.h"

namespace quillfen {
namespace {

// Queries handled per call of the core: a multiple of the solver's lockstep width, and
// small enough that the chunk's queries and answers stay in the first-level cache.
constexpr std::size_t CHUNK = 256;

// Calls answer(queries, count) for each chunk of the pairs, with the chunk's queries as
// points, and store(i, k) for the k-th answer of the chunk, query i of the whole batch.
template <typename Answer, typename Store>
void inChunks(std::span<const double> pairs, Answer&& answer, Store&& store) {
    const std::size_t n = pairs.size() / 2;
    Point2 queries[CHUNK];
    for (std::size_t start = 0; start < n; start += CHUNK) {
        const std::size_t count = std::min(CHUNK, n - start);
        for (std::size_t k = 0; k < count; ++k)
            queries[k] = {pairs[2 * (start + k)], pairs[2 * (start + k) + 1]};
        answer(std::span<const Point2>(queries, count));
        for (std::size_t k = 0; k < count; ++k) store(start + k, k);
    }
}

template <typename Near>
void storeNearest(const NearestArrays& out, std::size_t i, const Near& near) {
    out.t[i] = near.t;
    out.x[i * out.pointStride] = near.point.x;
    out.y[i * out.pointStride] = near.point.y;
    out.distance[i] = near.distance;
}

}  // namespace

std::size_t firstBadCoordinate(std::span<const double> values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!withinCoordinateBound(values[i])) return i;
    return NO_BAD_VALUE;
}

void nearestPointsInto(const Cubic& curve, std::span<const double> pairs, NearestArrays out) {
    const PreparedCubic prepared = prepareCubic(curve);
    NearestPoint answers[CHUNK];
    inChunks(
        pairs,
        [&](std::span<const Point2> queries) {
            nearestPoints(prepared, queries, std::span<NearestPoint>(answers, queries.size()));
        },
        [&](std::size_t i, std::size_t k) { storeNearest(out, i, answers[k]); });
}

void nearestPointsInto(const Path& path, std::span<const double> pairs, NearestArrays out,
                       int* segment, int* command) {
    PathNearest answers[CHUNK];
    inChunks(
        pairs,
        [&](std::span<const Point2> queries) {
            nearestPoints(path, queries, std::span<PathNearest>(answers, queries.size()));
        },
        [&](std::size_t i, std::size_t k) {
            storeNearest(out, i, answers[k]);
            segment[i] = answers[k].segment;
            command[i] = answers[k].command;
        });
}

}  // namespace quillfen
