// frame_report.h — one scene through the viewer's search, reported as one JSON line.
//
// The search is the viewer's own (runNearestSearch, or drawFrame when a canvas wants
// the picture) on a fresh SearchState, so the nearest point a search starts from is
// (0, 0) as at the viewer's start-up. The report's keys, in order: shape, points,
// expansions, discarded, retired, maxQueue, nearest (null when no sample came within
// the search's reach), and, when asked for, exact. Numbers print in the shortest form
// that reads back to the same double; whole values print without a fraction (-225),
// except -0, which prints as -0.0 so that it reads back as -0.
// Formatting allocates; the search does not.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "curve/bernstein.h"
#include "draw/canvas.h"
#include "interact/scene.h"
#include "search/search.h"

namespace quillfen {

// Resets `state` and runs the search on `scene`, drawing nothing.
void searchScene(SearchState& state, const Scene& scene, const BernsteinTable& table);

// Resets `state` and draws the scene's frame on `canvas`, running the search once.
void drawScene(Canvas& canvas, SearchState& state, const Scene& scene, const BernsteinTable& table);

// The JSON line (no newline) for a scene after its search left its figures in `state`.
std::string formatReport(const Scene& scene, const SearchState& state, bool withExact);

// A double as the reports print it: shortest round-trip form, whole values without a
// fraction, -0 as -0.0.
nlohmann::ordered_json reportNumber(double v);

// The JSON line (no newline) that stands for an input line that held no valid scene.
std::string formatLineError(long line, const std::string& message);

}  // namespace quillfen
