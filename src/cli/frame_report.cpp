#include "cli/frame_report.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "draw/frame.h"
#include "search/figures.h"

namespace quillfen {

namespace {

using Json = nlohmann::ordered_json;

// Beyond 2^53 not every whole number is a double, so larger values stay doubles.
constexpr double LARGEST_EXACT_INTEGER = 9007199254740992.0;

Json pointPair(const Point2& p) {
    return Json::array({reportNumber(p.x), reportNumber(p.y)});
}

std::string dumpLine(const Json& json) {
    // Replace rather than throw on bytes that are not UTF-8: a report must always print.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// A whole value as an integer so it prints as -225 rather than -225.0; JSON readers
// get the same double back either way. -0 stays a double ("-0.0"): as the integer 0
// it would read back as +0.
Json reportNumber(double v) {
    const bool negativeZero = v == 0.0 && std::signbit(v);
    if (std::trunc(v) == v && std::fabs(v) < LARGEST_EXACT_INTEGER && !negativeZero)
        return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

void searchScene(SearchState& state, const Scene& scene, const BernsteinTable& table) {
    resetSearch(state);
    runNearestSearch(state, cubicOf(scene), queryPoint(scene), scene.bound, table,
                     [](const SearchNode&) {});
}

void drawScene(Canvas& canvas, SearchState& state, const Scene& scene,
               const BernsteinTable& table) {
    resetSearch(state);
    drawFrame(canvas, cubicOf(scene), queryPoint(scene), {scene.bound, scene.hideOutlines}, table,
              state);
}

std::string formatReport(const Scene& scene, const SearchState& state, bool withExact) {
    Json json;
    json["shape"] = scene.bound == Bound::Box ? "box" : "capsule";
    Json points = Json::array();
    for (const Point2& p : scene.points) points.push_back(pointPair(p));
    json["points"] = std::move(points);
    const SearchFigures figures = searchFigures(state);
    json["expansions"] = figures.expansions;
    json["discarded"] = figures.discarded;
    json["retired"] = figures.retired;
    json["maxQueue"] = figures.maxQueue;
    if (figures.found) {
        json["nearest"] = {{"x", reportNumber(figures.point.x)},
                           {"y", reportNumber(figures.point.y)},
                           {"t", reportNumber(figures.t)},
                           {"distance", reportNumber(figures.distance)}};
    } else {
        json["nearest"] = nullptr;
    }
    if (withExact) {
        const ExactComparison c = compareWithExact(cubicOf(scene), queryPoint(scene), figures);
        // With no search result there is nothing to measure the exact point against.
        const Json error = c.hasError ? reportNumber(c.error) : Json(nullptr);
        json["exact"] = {{"x", reportNumber(c.exact.point.x)},
                         {"y", reportNumber(c.exact.point.y)},
                         {"t", reportNumber(c.exact.t)},
                         {"distance", reportNumber(c.exact.distance)},
                         {"error", error}};
    }
    return dumpLine(json);
}

std::string formatLineError(long line, const std::string& message) {
    Json json;
    json["line"] = line;
    json["error"] = message;
    return dumpLine(json);
}

}  // namespace quillfen
