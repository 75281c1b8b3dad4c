// batch.h — answers a stream of scenes, one JSON line per scene line, like a filter.
//
// Input lines are scenes as scene_text.h reads them, taken from a LineReader (fixed
// memory; a UTF-8 byte-order mark at the start is skipped). Blank lines and '#'
// comments are skipped. Every other line gets exactly one output line, in input order:
// its report, or {"line":N,"error":"..."} (N counting every input line from 1) with the
// same message on `err` as "quillfen-frame: line N: ...". A line longer than
// MAX_LINE_LENGTH is such an error. A bad line never stops the lines after it.
// The output is flushed whenever the next line is not yet there, so a program that
// writes one scene and waits gets its answer at once, while a file is answered in
// large writes. With `summary`, the per-scene lines give way to one summary object
// at the end (summary.h). One SearchState is allocated per call (and, with `trace`, one
// SearchTrace and the reference search's state).
#pragma once

#include <iosfwd>

#include "cli/frame_report.h"
#include "cli/line_reader.h"
#include "cmdline/exit_status.h"
#include "curve/bernstein.h"

namespace quillfen {

struct BatchOptions {
    Bound bound = Bound::Capsule;  // the search's bound (not with summary)
    bool exact = false;            // add the exact nearest point and the search's error
    bool summary = false;          // one object comparing both bounds instead of a line per scene
    bool trace = false;            // each line with the search's trace (report/trace_report.h)
    bool allNearest = false;       // add every equally near point (not with summary)
    double allNearestTolerance = DEFAULT_ALL_NEAREST_TOLERANCE;
};

// Answers every scene line of `in`. Returns STATUS_OK, STATUS_BAD_LINE when some line
// held no valid scene, or STATUS_IO_ERROR (after a message on `err`) when reading `in`
// or writing `out` failed.
int runBatch(LineReader& in, std::ostream& out, std::ostream& err, const BatchOptions& options,
             const BernsteinTable& table);

}  // namespace quillfen
