// figures.h — what one search found and what it cost, as every front end reports it.
//
// The viewer's figures in one record: quillfen-frame prints them, the browser edition
// shows them beside its canvas, searchNearest returns them. `t` is the nearest
// sample's table row over TABLE_STEPS, exact since every row is a multiple of 2^-10.
// The comparison with the exact nearest point gives the search's error, which exists
// only when the search found a sample. No allocation.
#pragma once

#include "../curve/cubic.h"
#include "../curve/point2.h"
#include "exact.h"

namespace quillfen {

struct SearchState;

struct SearchFigures {
    bool found;       // false when no sample came within 30000 units of q (the search's reach)
    Point2 point;     // the nearest sample visited (when found)
    double t;         // its parameter, a multiple of 1/1024 (when found; else 0)
    double distance;  // |point - q| (when found)
    int expansions;   // pieces split
    int discarded;    // children discarded at once because their bound could not win
    int retired;      // pieces not split: discarded, or left when the search ended
    int maxQueue;     // the largest number of pieces waiting at once
};

// The figures a finished search left in `state`.
SearchFigures searchFigures(const SearchState& state);

struct ExactComparison {
    NearestPoint exact;  // the exact nearest point of the scene's cubic to Q
    bool hasError;       // false when the search found no sample to compare
    double error;        // search distance - exact distance (when hasError)
};

// The exact point of `curve` nearest q, measured against the search's figures.
ExactComparison compareWithExact(const Cubic& curve, Point2 q, const SearchFigures& figures);

// The same measurement against an exact point already solved (both bounds of a scene
// share one).
ExactComparison compareWithExact(const NearestPoint& exact, const SearchFigures& figures);

}  // namespace quillfen
