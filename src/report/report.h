// report.h — the figures of one search as text: quillfen-frame prints it, the page shows it.
//
// One JSON object per scene, keys in order: shape, points (P0..P3, then Q), expansions,
// discarded, retired, maxQueue, nearest ({x, y, t, distance}, or null when no sample
// came within the search's reach) and, when a comparison is given, exact ({x, y, t,
// distance, error}, error null when there is no search result to measure) and, when
// asked for, allNearest (every equally near point, [{x, y, t, distance}, ...]). Numbers
// print in the shortest form that reads back to the same double; whole values below
// 2^53 print without a fraction (-225), and -0 prints as -0.0 so that it reads back as
// -0. Formatting allocates; the search it describes did not.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "curve/cubic.h"
#include "curve/point2.h"
#include "search/bound.h"
#include "search/exact.h"
#include "search/figures.h"

namespace quillfen {

// The report of a search for the point of `curve` nearest q with the given bound; the
// "exact" key only when `exact` is given, "allNearest" only when `allNearest` is.
std::string formatReport(const Cubic& curve, Point2 q, Bound bound, const SearchFigures& figures,
                         const ExactComparison* exact, const NearestPointSet* allNearest = nullptr);

// A double as a report's JSON value: an integer when whole (below 2^53, not -0), else
// the double.
nlohmann::ordered_json reportNumber(double v);

// The text of one number as a report prints it.
std::string formatReportNumber(double v);

// One JSON object as one line (no newline); bytes that are not UTF-8 are replaced, so
// a report always prints.
std::string dumpReportLine(const nlohmann::ordered_json& json);

}  // namespace quillfen
