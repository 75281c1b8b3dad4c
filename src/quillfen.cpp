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

SearchResult searchNearest(const Cubic& curve, Point2 q, Bound bound) {
    SearchState state;
    resetSearch(state);
    runNearestSearch(state, curve, q, bound, sharedTable(), [](const SearchNode&) {});
    return searchFigures(state);
}

}  // namespace quillfen
