/*
 * Connects a parsed Scene to the viewer's search. searchScene and drawScene each reset the
 * caller's SearchState before searching, so its figures belong to the last scene searched.
 * formatReport then reads those figures and adds the exact comparison and the nearest-point set
 * only when asked. formatLineError builds the JSON line that stands for an unusable input line.
 */
#include "cli/frame_report.h"

#include <nlohmann/json.hpp>

#include "draw/frame.h"
#include "search/figures.h"

namespace quillfen {

void searchScene(SearchState& state, const Scene& scene, const BernsteinTable& table) {
    resetSearch(state);
    // The empty lambda receives the search's nodes and ignores them; nothing is drawn.
    runNearestSearch(state, cubicOf(scene), queryPoint(scene), scene.bound, table,
                     [](const SearchNode&) {});
}

void drawScene(Canvas& canvas, SearchState& state, const Scene& scene,
               const BernsteinTable& table) {
    resetSearch(state);
    drawFrame(canvas, cubicOf(scene), queryPoint(scene), {scene.bound, scene.hideOutlines}, table,
              state);
}

std::string formatReport(const Scene& scene, const SearchState& state, bool withExact,
                         const double* allNearestTolerance) {
    const SearchFigures figures = searchFigures(state);
    const Cubic curve = cubicOf(scene);
    const Point2 q = queryPoint(scene);
    // The branch not asked for is filled with a default-made value; only pointers to the values
    // actually computed reach the shared formatReport, and nullptr marks what was left out.
    const ExactComparison exact =
        withExact ? compareWithExact(curve, q, figures) : ExactComparison{};
    const NearestPointSet all = allNearestTolerance != nullptr
                                    ? allNearestPoints(curve, q, *allNearestTolerance)
                                    : NearestPointSet{};
    return formatReport(curve, q, scene.bound, figures, withExact ? &exact : nullptr,
                        allNearestTolerance != nullptr ? &all : nullptr);
}

std::string formatLineError(long line, const std::string& message) {
    nlohmann::ordered_json json;
    // ordered_json keeps insertion order, so "line" always comes before "error".
    json["line"] = line;
    json["error"] = message;
    return dumpReportLine(json);
}

}  // namespace quillfen
