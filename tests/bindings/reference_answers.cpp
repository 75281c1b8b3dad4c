// reference_answers — the C++ library's answers to a list of questions, for the tests
// that hold the JavaScript and Python bindings to them bit for bit.
//
// Reads one JSON array from standard input, each item a question:
//   {"call": "nearestPoint",  "curve": [x0, y0, ..., x3, y3], "q": [x, y]}
//   {"call": "searchNearest", "curve": [...], "q": [x, y], "bound": "capsule" | "box"}
//   {"call": "nearestPoints", "curve": [...], "pairs": [x0, y0, x1, y1, ...]}
//       (the batch call on the prepared curve: {"t": [...], "x": [...], "y": [...],
//       "distance": [...]})
//   {"call": "pathNearestPoint", "d": "M0 0 ...", "q": [x, y]}
//       ({"segment", "command", "t", "x", "y", "distance"})
//   {"call": "pathNearestPoints", "d": "...", "pairs": [...]}
//       (the path's batch call: the arrays above plus "segment" and "command")
//   {"call": "pathPointsWithin", "d": "...", "q": [x, y], "radius": r}  (a list of hits)
// and writes a JSON array of the answers, in order, with the field names of the
// JavaScript API. Numbers are written so that they read back as the same doubles.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "path/path.h"
#include "quillfen.h"

using nlohmann::json;
using namespace quillfen;

namespace {

Point2 pointOf(const json& pair) {
    return {pair.at(0).get<double>(), pair.at(1).get<double>()};
}

Cubic cubicOf(const json& numbers) {
    if (numbers.size() != 8) throw std::runtime_error("a curve is eight numbers");
    Cubic curve{};
    for (int i = 0; i < 4; ++i)
        curve.p[i] = {numbers.at(2 * i).get<double>(), numbers.at(2 * i + 1).get<double>()};
    return curve;
}

json nearestJson(const NearestPoint& near) {
    return {{"x", near.point.x}, {"y", near.point.y}, {"t", near.t}, {"distance", near.distance}};
}

json pathNearestJson(const PathNearest& near) {
    return {{"segment", near.segment}, {"command", near.command}, {"t", near.t},
            {"x", near.point.x},       {"y", near.point.y},       {"distance", near.distance}};
}

Path pathOf(const json& data) {
    PathFromData read = readPath(data.get<std::string>());
    if (!read.error.empty()) throw std::runtime_error("path data: " + read.error);
    return std::move(read.path);
}

std::vector<Point2> queriesOf(const json& pairs) {
    std::vector<Point2> queries;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        queries.push_back({pairs.at(i).get<double>(), pairs.at(i + 1).get<double>()});
    return queries;
}

json pathAnswer(const std::string& call, const json& question) {
    const Path path = pathOf(question.at("d"));
    if (call == "pathNearestPoint")
        return pathNearestJson(nearestPoint(path, pointOf(question.at("q"))));
    if (call == "pathNearestPoints") {
        const std::vector<Point2> queries = queriesOf(question.at("pairs"));
        std::vector<PathNearest> out(queries.size());
        nearestPoints(path, queries, out);
        json answers = {{"t", json::array()},       {"x", json::array()},
                        {"y", json::array()},       {"distance", json::array()},
                        {"segment", json::array()}, {"command", json::array()}};
        for (const PathNearest& near : out) {
            const json one = pathNearestJson(near);
            for (const auto& item : one.items()) answers[item.key()].push_back(item.value());
        }
        return answers;
    }
    std::vector<PathNearest> hits(path.segments().size());
    hits.resize(
        pointsWithin(path, pointOf(question.at("q")), question.at("radius").get<double>(), hits));
    json answers = json::array();
    for (const PathNearest& hit : hits) answers.push_back(pathNearestJson(hit));
    return answers;
}

json answer(const json& question) {
    const std::string call = question.at("call").get<std::string>();
    if (call == "nearestPoint")
        return nearestJson(nearestPoint(cubicOf(question.at("curve")), pointOf(question.at("q"))));
    if (call == "searchNearest") {
        const Bound bound =
            question.value("bound", "capsule") == "box" ? Bound::Box : Bound::Capsule;
        const SearchResult r =
            searchNearest(cubicOf(question.at("curve")), pointOf(question.at("q")), bound);
        json out = {{"found", r.found},
                    {"x", nullptr},
                    {"y", nullptr},
                    {"t", nullptr},
                    {"distance", nullptr},
                    {"expansions", r.expansions},
                    {"discarded", r.discarded},
                    {"retired", r.retired},
                    {"maxQueue", r.maxQueue}};
        if (r.found) {
            out["x"] = r.point.x;
            out["y"] = r.point.y;
            out["t"] = r.t;
            out["distance"] = r.distance;
        }
        return out;
    }
    if (call == "nearestPoints") {
        const std::vector<Point2> queries = queriesOf(question.at("pairs"));
        std::vector<NearestPoint> out(queries.size());
        nearestPoints(prepareCubic(cubicOf(question.at("curve"))), queries, out);
        json t = json::array(), x = json::array(), y = json::array(), distance = json::array();
        for (const NearestPoint& near : out) {
            t.push_back(near.t);
            x.push_back(near.point.x);
            y.push_back(near.point.y);
            distance.push_back(near.distance);
        }
        return {{"t", t}, {"x", x}, {"y", y}, {"distance", distance}};
    }
    if (call == "pathNearestPoint" || call == "pathNearestPoints" || call == "pathPointsWithin")
        return pathAnswer(call, question);
    throw std::runtime_error("unknown call: " + call);
}

}  // namespace

int main() {
    try {
        const json questions = json::parse(std::cin);
        json answers = json::array();
        for (const json& question : questions) answers.push_back(answer(question));
        std::cout << answers.dump() << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reference_answers: %s\n", e.what());
        return 1;
    }
}
