// reference_answers — the C++ library's answers to a list of questions, for the tests
// that hold the JavaScript and Python bindings to them bit for bit.
//
// Reads one JSON array from standard input, each item a question:
//   {"call": "nearestPoint",  "curve": [x0, y0, ..., x3, y3], "q": [x, y]}
//   {"call": "searchNearest", "curve": [...], "q": [x, y], "bound": "capsule" | "box"}
//   {"call": "nearestPoints", "curve": [...], "pairs": [x0, y0, x1, y1, ...]}
//       (the batch call on the prepared curve: {"t": [...], "x": [...], "y": [...],
//       "distance": [...]})
// and writes a JSON array of the answers, in order, with the field names of the
// JavaScript API. Numbers are written so that they read back as the same doubles.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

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
        const json& pairs = question.at("pairs");
        std::vector<Point2> queries;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
            queries.push_back({pairs.at(i).get<double>(), pairs.at(i + 1).get<double>()});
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
