#include "draw/effort_map.h"

#include <algorithm>

#include "search/bounds.h"

namespace quillfen {
namespace {

// A key is worked out in floating point: a piece whose key is a rounding error above the
// answer's distance may still hold a sample as near as the answer, so such pieces are
// looked into too. Looking into one more piece than needed costs a few rows, never a
// wrong mark.
constexpr double KEY_SLACK = 1e-9;

// True when a sample of a retired piece lies strictly nearer q than the answer.
bool nearerSampleRetired(const EffortMapWork& work, const Cubic& curve, Point2 q,
                         const BernsteinTable& table) {
    const double best = work.search.bestDistance;
    const double limit = best + best * KEY_SLACK;
    for (int p = 0; p < work.retiredCount; ++p) {
        const EffortPiece& piece = work.retired[p];
        if (piece.key > limit) continue;
        for (int k = piece.firstRow; k <= piece.lastRow; ++k)
            if (distanceBetween(evaluateRow(table, curve, k), q) < best) return true;
    }
    return false;
}

void fillBlock(const EffortGrid& grid, const EffortBuffers& out, int i, int j, int size,
               EffortPixel pixel) {
    const int right = std::min(i + size, grid.width);
    const int bottom = std::min(j + size, grid.height);
    const auto expansions = static_cast<std::uint16_t>(pixel.expansions);
    const auto notNearest = static_cast<std::uint8_t>(pixel.notNearest ? 1 : 0);
    for (int y = j; y < bottom; ++y) {
        const long row = static_cast<long>(y) * grid.width;
        std::fill(out.expansions + row + i, out.expansions + row + right, expansions);
        std::fill(out.notNearest + row + i, out.notNearest + row + right, notNearest);
    }
}

}  // namespace

Point2 effortQuery(const EffortGrid& grid, int i, int j) {
    const double hw = grid.width / 2;
    const double hh = grid.height / 2;
    return {grid.center.x + (i - hw) / grid.zoom, grid.center.y + (hh - j) / grid.zoom};
}

EffortPixel effortAt(EffortMapWork& work, const Cubic& curve, Bound bound,
                     const BernsteinTable& table, Point2 q) {
    work.retiredCount = 0;
    runNearestSearch(work.search, curve, q, bound, table, [&work](const SearchNode& node) {
        work.retired[work.retiredCount++] = {rowForParameter(node.t0), rowForParameter(node.t1),
                                             node.key};
    });
    return {work.search.expansions, nearerSampleRetired(work, curve, q, table)};
}

int effortMapRows(EffortMapWork& work, const Cubic& curve, Bound bound, const BernsteinTable& table,
                  const EffortGrid& grid, int pass, int rowBegin, int rowEnd,
                  const EffortBuffers& out) {
    if (pass < 0 || pass >= EFFORT_PASS_COUNT) return 0;
    const int stride = effortStride(pass);
    const int coarser = stride * 2;
    const int first = std::max(0, (rowBegin + stride - 1) / stride * stride);
    const int end = std::min(rowEnd, grid.height);
    int searches = 0;
    for (int j = first; j < end; j += stride) {
        // On a row a coarser pass searched, only the columns between its pixels are new.
        const bool coarserRow = pass > 0 && j % coarser == 0;
        const int step = coarserRow ? coarser : stride;
        for (int i = coarserRow ? stride : 0; i < grid.width; i += step) {
            fillBlock(grid, out, i, j, stride,
                      effortAt(work, curve, bound, table, effortQuery(grid, i, j)));
            ++searches;
        }
    }
    return searches;
}

void effortMap(EffortMapWork& work, const Cubic& curve, Bound bound, const BernsteinTable& table,
               const EffortGrid& grid, const EffortBuffers& out) {
    for (int pass = 0; pass < EFFORT_PASS_COUNT; ++pass)
        effortMapRows(work, curve, bound, table, grid, pass, 0, grid.height, out);
}

}  // namespace quillfen
