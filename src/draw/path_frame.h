// path_frame.h — one query on a whole path, described to a canvas.
//
// Coordinates are the path's own (y down, as SVG has them); a backend places them.
// Layers, back to front: the index regions the query visited and pruned, as rectangles
// in the order the query retired them, fading from pale to deep blue (pruned ones
// dashed); the path in black; the orange connector from Q to the nearest point and the
// nearest point; Q in dark green. quillfen-path's --svg and the page's path mode both
// draw this. The query runs twice, once to count the regions (the fade needs the
// count) and once to draw them: nothing is allocated.
#pragma once

#include <cstddef>

#include "../path/path.h"
#include "canvas.h"

namespace quillfen {

inline constexpr Rgb PATH_COLOR = {0.0, 0.0, 0.0};
inline constexpr Rgb PATH_CONNECTOR_COLOR = {1.0, 140.0 / 255.0, 0.0};
inline constexpr Rgb PATH_QUERY_COLOR = {0.0, 100.0 / 255.0, 0.0};
inline constexpr double PATH_REGION_WIDTH = 1.0;
inline constexpr double PATH_WIDTH = 1.5;
inline constexpr double PATH_CONNECTOR_WIDTH = 1.5;
// How far a drawn outline may stray from the path, in path units, unless told otherwise:
// a quarter of a pixel at one unit a pixel.
inline constexpr double PATH_TOLERANCE = 0.25;

// The colour of the region retired k-th (from 0) of `count`: from rgb(190,210,255) for
// the first to rgb(20,60,180) for the last, in whole 8-bit steps.
Rgb pathRegionColor(std::size_t k, std::size_t count);

struct PathFrame {
    PathNearest answer;
    int regions;  // regions drawn: visited and pruned
    int pruned;
};

// Answers the query for q and draws it (see the top of this file); regions only when
// `showRegions`; the outline within `tolerance` path units of the path where the canvas
// flattens it (Canvas::segments).
PathFrame drawPathFrame(Canvas& canvas, const Path& path, Point2 q, bool showRegions = true,
                        double tolerance = PATH_TOLERANCE);

}  // namespace quillfen
