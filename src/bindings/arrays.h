// arrays.h — the core's answers laid out as the language bindings hand them over.
//
// JavaScript and Python pass many query points as one array of interleaved x, y
// doubles and take answers back as one array per field. The helpers here do that
// conversion in one place for both, over the core's own batch call (nearestPoints on a
// prepared curve, or the path's), so the bindings answer exactly what the
// C++ library answers. They work through a few hundred queries at a time in arrays on
// the stack, which stay in cache: nothing here allocates.
#pragma once

#include <cstddef>
#include <span>

#include "curve/cubic.h"
#include "path/path.h"

namespace quillfen {

inline constexpr std::size_t NO_BAD_VALUE = static_cast<std::size_t>(-1);

// Index of the first value that is not a coordinate within the bound (cubic.h), or
// NO_BAD_VALUE when every one is.
std::size_t firstBadCoordinate(std::span<const double> values);

// Where a batch's answers go: element i of each array answers query i. x and y may be
// two arrays (pointStride 1) or one array of interleaved points, x at 2i and y at
// 2i + 1 (pointStride 2, with y = x + 1).
struct NearestArrays {
    double* t;
    double* x;
    double* y;
    std::size_t pointStride;
    double* distance;
};

// The exact nearest point of `curve` to each of pairs.size() / 2 queries (x at 2i,
// y at 2i + 1), through the core's batch call on the prepared curve.
void nearestPointsInto(const Cubic& curve, std::span<const double> pairs, NearestArrays out);

// The same for a whole path, through the path's batch call; segment[i] and command[i]
// receive the segment and command of answer i.
void nearestPointsInto(const Path& path, std::span<const double> pairs, NearestArrays out,
                       int* segment, int* command);

}  // namespace quillfen
