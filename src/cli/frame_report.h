// frame_report.h — one scene through the viewer's search, reported as one JSON line.
//
// The search is the viewer's own (runNearestSearch, or drawFrame when a canvas wants
// the picture) on a fresh SearchState, so the nearest point a search starts from is
// (0, 0) as at the viewer's start-up. The line itself, its keys and its number form,
// is the report every front end shares (report/report.h).
// Formatting allocates; the search does not.
#pragma once

#include <string>

#include "curve/bernstein.h"
#include "draw/canvas.h"
#include "interact/scene.h"
#include "report/report.h"
#include "search/search.h"

namespace quillfen {

// Resets `state` and runs the search on `scene`, drawing nothing.
void searchScene(SearchState& state, const Scene& scene, const BernsteinTable& table);

// Resets `state` and draws the scene's frame on `canvas`, running the search once.
void drawScene(Canvas& canvas, SearchState& state, const Scene& scene, const BernsteinTable& table);

// The JSON line (no newline) for a scene after its search left its figures in `state`;
// with `withExact`, measured against the exact nearest point; with
// `allNearestTolerance`, every point of the curve as near within that tolerance.
std::string formatReport(const Scene& scene, const SearchState& state, bool withExact,
                         const double* allNearestTolerance = nullptr);

// The JSON line (no newline) that stands for an input line that held no valid scene.
std::string formatLineError(long line, const std::string& message);

}  // namespace quillfen
