#include "report/report.h"

#include <cmath>
#include <cstdint>

namespace quillfen {

namespace {

using Json = nlohmann::ordered_json;

// Beyond 2^53 not every whole number is a double, so larger values stay doubles.
constexpr double LARGEST_EXACT_INTEGER = 9007199254740992.0;

Json pointPair(const Point2& p) {
    return Json::array({reportNumber(p.x), reportNumber(p.y)});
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

std::string formatReportNumber(double v) {
    return reportNumber(v).dump();
}

std::string dumpReportLine(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string formatReport(const Cubic& curve, Point2 q, Bound bound, const SearchFigures& figures,
                         const ExactComparison* exact, const NearestPointSet* allNearest) {
    Json json;
    json["shape"] = bound == Bound::Box ? "box" : "capsule";
    Json points = Json::array();
    for (const Point2& p : curve.p) points.push_back(pointPair(p));
    points.push_back(pointPair(q));
    json["points"] = std::move(points);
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
    if (exact != nullptr) {
        // With no search result there is nothing to measure the exact point against.
        const Json error = exact->hasError ? reportNumber(exact->error) : Json(nullptr);
        json["exact"] = {{"x", reportNumber(exact->exact.point.x)},
                         {"y", reportNumber(exact->exact.point.y)},
                         {"t", reportNumber(exact->exact.t)},
                         {"distance", reportNumber(exact->exact.distance)},
                         {"error", error}};
    }
    if (allNearest != nullptr) {
        Json nearestPoints = Json::array();
        for (int i = 0; i < allNearest->count; ++i) {
            const NearestPoint& p = allNearest->points[i];
            nearestPoints.push_back({{"x", reportNumber(p.point.x)},
                                     {"y", reportNumber(p.point.y)},
                                     {"t", reportNumber(p.t)},
                                     {"distance", reportNumber(p.distance)}});
        }
        json["allNearest"] = std::move(nearestPoints);
    }
    return dumpReportLine(json);
}

}  // namespace quillfen
