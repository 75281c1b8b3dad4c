/*
 * Runs batch mode. Each input line is parsed as a scene and searched, and the result is either
 * written as a report line or folded, under both bounds, into one summary printed at the end.
 * Skipped lines produce nothing. Unparsable or overlong lines are reported and set the final
 * status to STATUS_BAD_LINE without stopping the run. A read error or a failed write ends the run
 * with STATUS_IO_ERROR.
 */
#include "cli/batch.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "cli/summary.h"
#include "curve/scene_text.h"
#include "report/trace_report.h"
#include "search/exact.h"
#include "search/search_trace.h"

namespace quillfen {

namespace {

const std::string TOO_LONG_MESSAGE =
    "longer than " + std::to_string(MAX_LINE_LENGTH) + " bytes; the line was skipped";

// Parses one line; empty message when it held a scene.
std::string readScene(const LineRead& line, SceneNumbers& parsed) {
    // An overlong line is rejected before any parsing.
    if (line.status == LineStatus::TooLong) return TOO_LONG_MESSAGE;
    parsed = parseSceneNumbers(line.text);
    return parsed.error;
}

// Both bounds on one scene, into the summary.
void summarize(BatchSummary& summary, SearchState& state, Scene scene,
               const BernsteinTable& table) {
    // The exact answer is computed once and shared by both bounds' records; without --exact a null
    // pointer is passed instead.
    const NearestPoint exact =
        summary.exact ? nearestPoint(cubicOf(scene), queryPoint(scene)) : NearestPoint{};
    const NearestPoint* measured = summary.exact ? &exact : nullptr;
    // scene is a copy, so switching its bound here leaves the caller's scene untouched.
    scene.bound = Bound::Capsule;
    searchScene(state, scene, table);
    recordSearch(summary.capsule, searchFigures(state), measured);
    scene.bound = Bound::Box;
    searchScene(state, scene, table);
    recordSearch(summary.box, searchFigures(state), measured);
}

}  // namespace

int runBatch(LineReader& in, std::ostream& out, std::ostream& err, const BatchOptions& options,
             const BernsteinTable& table) {
    const std::unique_ptr<SearchState> state = std::make_unique<SearchState>();
    std::unique_ptr<SearchTrace> trace;
    std::unique_ptr<reference::ReferenceState> traced;
    // The trace and its reference state exist only when tracing is asked for; otherwise trace
    // stays null and the reports get no trace keys.
    if (options.trace) {
        trace = std::make_unique<SearchTrace>();
        traced = std::make_unique<reference::ReferenceState>();
    }
    BatchSummary summary;
    summary.exact = options.exact;
    int status = STATUS_OK;
    long lineNumber = 0;
    for (;;) {
        if (!in.lineBuffered()) out.flush();  // answer before waiting for more input
        if (!out) break;                      // nothing more can be written; reported below
        const LineRead line = in.next();
        if (line.status == LineStatus::End) break;
        if (line.status == LineStatus::Error) {
            err << "quillfen-frame: reading standard input failed after line " << lineNumber << ": "
                << std::strerror(line.error) << '\n';
            // A read error returns at once: no summary is printed, and any STATUS_BAD_LINE from
            // earlier lines is replaced.
            return STATUS_IO_ERROR;
        }
        ++lineNumber;
        // Skipped lines still advance lineNumber, so the reported numbers count every input line.
        if (line.status == LineStatus::Line && isSkippedLine(line.text)) continue;
        SceneNumbers parsed{};
        const std::string error = readScene(line, parsed);
        // A bad line goes to the output as an error line, or in summary mode into the summary's
        // failed list, and always to err; the run then continues.
        if (!error.empty()) {
            if (options.summary)
                summary.failedLines.push_back(lineNumber);
            else
                out << formatLineError(lineNumber, error) << '\n';
            err << "quillfen-frame: line " << lineNumber << ": " << error << '\n';
            status = STATUS_BAD_LINE;
            continue;
        }
        const Scene scene = sceneFromNumbers(parsed.numbers, options.bound);
        if (options.summary) {
            summarize(summary, *state, scene, table);
        } else {
            searchScene(*state, scene, table);
            std::string report =
                formatReport(scene, *state, options.exact,
                             options.allNearest ? &options.allNearestTolerance : nullptr);
            if (trace) {
                recordSearchTrace(*trace, *traced, cubicOf(scene), queryPoint(scene), scene.bound,
                                  table);
                report = appendTraceKeys(std::move(report), *trace);
            }
            out << report << '\n';
        }
    }
    if (out && options.summary) out << formatSummary(summary) << '\n';
    // Output that failed or cannot be flushed gives STATUS_IO_ERROR, which overrides
    // STATUS_BAD_LINE.
    if (!out || !out.flush()) {
        err << "quillfen-frame: writing standard output failed\n";
        return STATUS_IO_ERROR;
    }
    return status;
}

}  // namespace quillfen
