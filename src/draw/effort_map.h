// effort_map.h — where the search works hardest: for every pixel of a view, the number
// of expansions the search makes with Q at that pixel, and whether its answer is the
// nearest of the curve's 1025 samples.
//
// Pixel (i, j) of a grid stands for the query point the window maps it to
// (windowToScene): centre + ((i - width/2) / zoom, (height/2 - j) / zoom), width/2 and
// height/2 truncated. So the map at a pixel is the search a drag of Q to that pixel
// runs, figure for figure.
//
// Is the answer the nearest sample? A retired piece's key is a lower bound of the
// distance of every point of the piece, its samples included. Every sample lies in a
// piece the search retired (or is a sample it evaluated), so a sample nearer than the
// answer can only lie in a retired piece whose key is at most the answer's distance:
// those few pieces' rows are evaluated, as the search evaluates a row, and compared.
// That is exact, and costs a handful of rows where a scan of all 1025 would cost
// hundreds of times more. When the search found no sample, the answer is "none", and
// it is wrong when some sample lies within the search's reach.
//
// A map can be made in passes, coarse to fine (EFFORT_PASS_COUNT of them, each halving
// the stride between the pixels searched): each pixel searched fills its block of the
// pass's stride, so the buffers always hold a whole picture, at the finest stride
// reached, and no pixel is searched twice. Nothing is allocated; the work record holds
// the search's state (about 200 KB: keep it off the stack).
#pragma once

#include <cstdint>

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "../curve/point2.h"
#include "../search/bound.h"
#include "../search/search.h"

namespace quillfen {

// The pixels of a view: `width` x `height`, the window centre showing `center`, `zoom`
// pixels per scene unit.
struct EffortGrid {
    int width;
    int height;
    Point2 center;
    double zoom;
};

// The caller's buffers, width * height entries each, row by row from the top left.
struct EffortBuffers {
    std::uint16_t* expansions;  // the search's expansions (at most 1023)
    std::uint8_t* notNearest;   // 1 where a sample is strictly nearer than the answer
};

// A retired piece: its rows and its key.
struct EffortPiece {
    int firstRow;
    int lastRow;
    double key;
};

// What the map's searches work in. Plain record; reuse it from map to map.
struct EffortMapWork {
    SearchState search;
    EffortPiece retired[POOL_CAPACITY];
    int retiredCount = 0;
};

struct EffortPixel {
    int expansions;
    bool notNearest;
};

inline constexpr int EFFORT_PASS_COUNT = 4;
inline constexpr int EFFORT_COARSEST_STRIDE = 1 << (EFFORT_PASS_COUNT - 1);  // 8

// Pixels between two searched in pass `pass` (0 .. EFFORT_PASS_COUNT - 1): 8, 4, 2, 1.
inline int effortStride(int pass) {
    return EFFORT_COARSEST_STRIDE >> pass;
}

// The query point of pixel (i, j).
Point2 effortQuery(const EffortGrid& grid, int i, int j);

// One search with Q at q: its expansions, and whether its answer is not the nearest
// sample.
EffortPixel effortAt(EffortMapWork& work, const Cubic& curve, Bound bound,
                     const BernsteinTable& table, Point2 q);

// Pass `pass` over the grid rows rowBegin .. rowEnd - 1: searches the pixels new in this
// pass on those rows (column and row multiples of its stride, not already searched by
// a coarser pass) and fills each one's block. Returns the number of searches made.
int effortMapRows(EffortMapWork& work, const Cubic& curve, Bound bound, const BernsteinTable& table,
                  const EffortGrid& grid, int pass, int rowBegin, int rowEnd,
                  const EffortBuffers& out);

// The whole map: every pass over every row.
void effortMap(EffortMapWork& work, const Cubic& curve, Bound bound, const BernsteinTable& table,
               const EffortGrid& grid, const EffortBuffers& out);

}  // namespace quillfen
