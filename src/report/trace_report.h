// trace_report.h — the trace of one search (search/search_trace.h) as the three keys
// quillfen-frame --trace adds to a scene's JSON line.
//
//   "start": {"root": PIECE, "best": B}           the root as queued; the best sample
//                                                 after both ends were offered
//   "trace": [ {"split": PIECE,                   one object per expansion, in order:
//               "midpoint": SAMPLE,               the piece taken from the queue, its
//               "children": [CHILD, CHILD],       midpoint sample, both halves, the best
//               "best": B, "queue": N}, ... ]     sample after it, the queue's size after
//                                                 both children were admitted
//   "end": {"reason": "finest"|"empty", "piece": PIECE|null}
//
// PIECE is {"t0","t1","level","key"}, CHILD {"t0","t1","key","fate":"queued"|"discarded"},
// SAMPLE {"t","x","y","distance"}, and B a SAMPLE or null while no sample is within the
// search's reach. Numbers print as the report's do (reportNumber). Allocates.
#pragma once

#include <string>

#include "search/search_trace.h"

namespace quillfen {

// The trace's three keys as one JSON object, {"start": ..., "trace": ..., "end": ...}.
std::string formatTraceKeys(const SearchTrace& trace);

// The pieces waiting in the queue at step k (traceQueueAt), smallest key first, as a
// JSON array of PIECE objects.
std::string formatTraceQueue(const SearchTrace& trace, int k);

// `reportLine` (one JSON object, as formatReport prints it) with the trace's three keys
// added at its end.
std::string appendTraceKeys(std::string reportLine, const SearchTrace& trace);

}  // namespace quillfen
