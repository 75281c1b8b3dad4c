// arrays.h — the core's answers laid out as the language bindings hand them over.
//
// JavaScript and Python pass many query points as one array of interleaved x, y
// doubles and take answers back as one array per field. The helpers here do that
// conversion in one place for both, over the core's own calls, so the bindings answer
// exactly what the C++ library answers. Nothing here allocates.
#pragma once

#include <cstddef>
#include <span>

namespace quillfen {

inline constexpr std::size_t NO_BAD_VALUE = static_cast<std::size_t>(-1);

// Index of the first value that is not a coordinate within the bound (cubic.h), or
// NO_BAD_VALUE when every one is.
std::size_t firstBadCoordinate(std::span<const double> values);

}  // namespace quillfen
