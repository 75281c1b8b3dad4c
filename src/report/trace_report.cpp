/*
 * Turns a recorded search trace into JSON text. pieceJson, sampleJson and stepJson build the
 * objects for a node, a sample and one expansion step, all printing numbers through reportNumber.
 * formatTraceKeys walks the steps in order and wraps them between the start and end objects.
 * appendTraceKeys splices that object into an existing report line. formatTraceQueue lists the
 * pieces waiting at a given step.
 */
#include "report/trace_report.h"

#include <nlohmann/json.hpp>

#include "report/report.h"

namespace quillfen {

namespace {

using Json = nlohmann::ordered_json;

Json pieceJson(const SearchNode& n) {
    return {{"t0", reportNumber(n.t0)},
            {"t1", reportNumber(n.t1)},
            {"level", n.level},
            {"key", reportNumber(n.key)}};
}

// A sample that was never found prints as null rather than as numbers.
Json sampleJson(const TraceSample& s) {
    if (!s.found) return nullptr;
    return {{"t", reportNumber(s.t)},
            {"x", reportNumber(s.point.x)},
            {"y", reportNumber(s.point.y)},
            {"distance", reportNumber(s.distance)}};
}

// step.children holds two node indices, left first; queued[c] says whether that child was admitted
// or discarded.
Json stepJson(const SearchTrace& trace, const TraceStep& step) {
    Json children = Json::array();
    for (int c = 0; c < 2; ++c) {
        const SearchNode& n = trace.nodes[step.children[c]];
        children.push_back({{"t0", reportNumber(n.t0)},
                            {"t1", reportNumber(n.t1)},
                            {"key", reportNumber(n.key)},
                            {"fate", step.queued[c] ? "queued" : "discarded"}});
    }
    return {{"split", pieceJson(trace.nodes[step.split])},
            {"midpoint", sampleJson(step.midpoint)},
            {"children", std::move(children)},
            {"best", sampleJson(step.best)},
            {"queue", step.queueSize}};
}

}  // namespace

std::string formatTraceKeys(const SearchTrace& trace) {
    Json steps = Json::array();
    for (int i = 0; i < trace.stepCount; ++i) steps.push_back(stepJson(trace, trace.steps[i]));
    Json keys;
    // nodes[0] is the root piece.
    keys["start"] = {{"root", pieceJson(trace.nodes[0])}, {"best", sampleJson(trace.startBest)}};
    keys["trace"] = std::move(steps);
    // When the search ended on an empty queue, the piece is a default Json, which dumps as null.
    keys["end"] = {{"reason", trace.endedFinest ? "finest" : "empty"},
                   {"piece", trace.endedFinest ? pieceJson(trace.nodes[trace.endNode]) : Json()}};
    return dumpReportLine(keys);
}

std::string appendTraceKeys(std::string reportLine, const SearchTrace& trace) {
    // Both are objects: the line's closing brace gives way to the trace's members.
    const std::string members = formatTraceKeys(trace);
    // A line that is empty or does not end with '}' comes back unchanged, without the trace.
    if (reportLine.empty() || reportLine.back() != '}') return reportLine;
    reportLine.pop_back();
    reportLine += ',';
    // The trace's own opening brace is skipped: {"a":1} and {"start":...} become
    // {"a":1,"start":...}.
    reportLine.append(members, 1, std::string::npos);
    return reportLine;
}

std::string formatTraceQueue(const SearchTrace& trace, int k) {
    int queue[QUEUE_CAPACITY];
    // traceQueueAt fills the buffer with node indices and returns how many it wrote.
    const int count = traceQueueAt(trace, k, queue);
    Json pieces = Json::array();
    for (int i = 0; i < count; ++i) pieces.push_back(pieceJson(trace.nodes[queue[i]]));
    return dumpReportLine(pieces);
}

}  // namespace quillfen
