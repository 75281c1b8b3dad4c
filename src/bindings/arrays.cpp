#include "bindings/arrays.h"

#include "curve/cubic.h"

namespace quillfen {

std::size_t firstBadCoordinate(std::span<const double> values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!withinCoordinateBound(values[i])) return i;
    return NO_BAD_VALUE;
}

}  // namespace quillfen
