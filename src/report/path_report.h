// path_report.h — the answer of a query on a whole path as one JSON line: what
// quillfen-path prints and the page's path mode shows.
//
//   {"segment":S,"command":C,"t":T,"x":X,"y":Y,"distance":D}
//   {"hits":[{...},...]}                                   (pointsWithin's list)
//
// Numbers as report.h prints them. Formatting allocates; the query did not.
#pragma once

#include <span>
#include <string>

#include "path/path.h"

namespace quillfen {

// The answer's JSON line (no newline).
std::string formatPathNearest(const PathNearest& answer);
// {"hits":[...]} for the first `hits.size()` hits.
std::string formatPathHits(std::span<const PathNearest> hits);

}  // namespace quillfen
