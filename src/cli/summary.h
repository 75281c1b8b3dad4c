// summary.h — one JSON object that compares capsules and rounded boxes over a batch.
//
// Each valid scene is searched with both bounds; a bound's scene is answered when the
// search found a sample within its reach, out of reach otherwise. For the answered
// scenes, each figure (expansions, discarded, retired, maxQueue, and with --exact the
// search's distance error) is summed up as min, median, mean, p99 and max. Median and
// p99 are nearest-rank percentiles: of the n values sorted, the one at rank
// ceil(n * p / 100), so each is a value some scene had. With no answered scene each
// figure is null. Lines that held no scene are listed by number.
//
// Memory: four counts per scene and bound, the error per scene and bound with --exact,
// and one number per failed line; nothing of the input text is kept.
#pragma once

#include <string>
#include <vector>

#include "search/figures.h"
#include "search/search.h"

namespace quillfen {

struct BoundFigures {
    long outOfReach = 0;
    std::vector<int> expansions;  // one entry per answered scene, in input order
    std::vector<int> discarded;
    std::vector<int> retired;
    std::vector<int> maxQueue;
    std::vector<double> error;  // search distance - exact distance, with --exact only
};

struct BatchSummary {
    bool exact = false;
    BoundFigures capsule;
    BoundFigures box;
    std::vector<long> failedLines;
};

// Records the figures of one search; `exact` (with --exact, else null) gives its error.
void recordSearch(BoundFigures& figures, const SearchFigures& found, const NearestPoint* exact);

// The summary object on one line, without a newline.
std::string formatSummary(const BatchSummary& summary);

}  // namespace quillfen
