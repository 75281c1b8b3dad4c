/*
 * Turns a finished search's state into its reported figures, and measures the search's distance
 * against the exact nearest point, where an error exists only when a sample was found.
 */
#include "search/figures.h"

#include "search/search.h"

namespace quillfen {

SearchFigures searchFigures(const SearchState& state) {
    const bool found = state.bestRow != NO_ROW;
    // t is the best row over TABLE_STEPS (row 512 gives 0.5), and 0 when no row was in reach.
    return {found,
            state.bestPoint,
            found ? state.bestRow / static_cast<double>(TABLE_STEPS) : 0.0,
            state.bestDistance,
            state.expansions,
            state.discarded,
            state.retired,
            state.maxQueue};
}

ExactComparison compareWithExact(const Cubic& curve, Point2 q, const SearchFigures& figures) {
    return compareWithExact(nearestPoint(curve, q), figures);
}

ExactComparison compareWithExact(const NearestPoint& exact, const SearchFigures& figures) {
    // A search distance above the exact one gives a positive error.
    return {exact, figures.found, figures.found ? figures.distance - exact.distance : 0.0};
}

}  // namespace quillfen
