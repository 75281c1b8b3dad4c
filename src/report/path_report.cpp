/*
 * Renders path answers as single JSON report lines: answerJson builds an ordered object of
 * segment, command, t, x, y, distance, the numbers through reportNumber.
 */
#include "report/path_report.h"

#include "report/report.h"

namespace quillfen {

namespace {
nlohmann::ordered_json answerJson(const PathNearest& a) {
    nlohmann::ordered_json j;
    j["segment"] = a.segment;
    j["command"] = a.command;
    j["t"] = reportNumber(a.t);
    j["x"] = reportNumber(a.point.x);
    j["y"] = reportNumber(a.point.y);
    j["distance"] = reportNumber(a.distance);
    return j;
}
}  // namespace

std::string formatPathNearest(const PathNearest& answer) {
    return dumpReportLine(answerJson(answer));
}

std::string formatPathHits(std::span<const PathNearest> hits) {
    // It starts as an array so that an empty span still prints "hits": [] rather than null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PathNearest& hit : hits) list.push_back(answerJson(hit));
    nlohmann::ordered_json j;
    j["hits"] = std::move(list);
    return dumpReportLine(j);
}

}  // namespace quillfen
