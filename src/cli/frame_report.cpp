#include "cli/frame_report.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "draw/frame.h"
#include "search/exact.h"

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
    runNearestSearch(state, scene, table, [](const SearchNode&) {});
}

void drawScene(Canvas& canvas, SearchState& state, const Scene& scene,
               const BernsteinTable& table) {
    resetSearch(state);
    drawFrame(canvas, scene, table, state);
}

std::string formatReport(const Scene& scene, const SearchState& state, bool withExact) {
    Json json;
    json["shape"] = scene.boxBounds ? "box" : "capsule";
    Json points = Json::array();
    for (const Point2& p : scene.points) points.push_back(pointPair(p));
    json["points"] = std::move(points);
    json["expansions"] = state.expansions;
    json["discarded"] = state.discarded;
    json["retired"] = state.retired;
    json["maxQueue"] = state.maxQueue;
    const bool found = state.bestRow != NO_ROW;
    if (found) {
        json["nearest"] = {{"x", reportNumber(state.bestPoint.x)},
                           {"y", reportNumber(state.bestPoint.y)},
                           {"t", reportNumber(state.bestRow / static_cast<double>(TABLE_STEPS))},
                           {"distance", reportNumber(state.bestDistance)}};
    } else {
        json["nearest"] = nullptr;
    }
    if (withExact) {
        const ExactNearest exact = exactNearest(scene.points, queryPoint(scene));
        // With no search result there is nothing to measure the exact point against.
        const Json error =
            found ? reportNumber(state.bestDistance - exact.distance) : Json(nullptr);
        json["exact"] = {{"x", reportNumber(exact.point.x)},
                         {"y", reportNumber(exact.point.y)},
                         {"t", reportNumber(exact.t)},
                         {"distance", reportNumber(exact.distance)},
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
