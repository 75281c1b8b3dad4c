#include "quillfen.h"

#include "curve/bernstein.h"
#include "search/search.h"

namespace quillfen {
namespace {

// Built once, on first use, and read-only from then on: safe to share between threads.
const BernsteinTable& sharedTable() {
    static const BernsteinTable table = [] {
        BernsteinTable built;
        buildBernsteinTable(built, buildBinomials());
        return built;
    }();
    return table;
}

}  // namespace

NearestPoint nearestPoint(const std::array<Point2, 4>& control, Point2 q) {
    return exactNearest(control.data(), q);
}

SearchResult searchNearest(const std::array<Point2, 4>& control, Point2 q, Bound bound) {
    Scene scene = defaultScene();
    for (std::size_t i = 0; i < control.size(); ++i) scene.points[i] = control[i];
    scene.points[QUERY_POINT] = q;
    scene.boxBounds = bound == Bound::Box;

    SearchState state;
    resetSearch(state);
    runNearestSearch(state, scene, sharedTable(), [](const SearchNode&) {});

    return searchFigures(state);
}

}  // namespace quillfen
