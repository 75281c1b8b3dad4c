/*
 * Reduces per-search figures into one JSON summary of a batch. recordSearch is called once per
 * search and appends the four counts, and the error when an exact answer is given, to one
 * BoundFigures per bound. An unanswered search only increments outOfReach. formatSummary then
 * sorts a copy of each list and reports min, nearest-rank median, mean, p99 and max. nlohmann's
 * ordered_json keeps keys in insertion order, so the object's key order is fixed.
 */
#include "cli/summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "report/report.h"

namespace quillfen {

namespace {

using Json = nlohmann::ordered_json;

// The value at nearest rank ceil(n * percent / 100) of `sorted` (n > 0).
template <typename T>
T nearestRank(const std::vector<T>& sorted, std::size_t percent) {
    const std::size_t n = sorted.size();
    // Integer ceiling of n * percent / 100. Example: n = 10 gives rank 5 (index 4) for the median
    // and rank 10 (index 9) for p99; n = 1 gives rank 1 for both.
    const std::size_t rank = (n * percent + 99) / 100;
    return sorted[rank == 0 ? 0 : rank - 1];
}

// Takes the values by copy because it sorts them. An empty list gives JSON null rather than a
// statistic.
template <typename T>
Json statistics(std::vector<T> values) {
    if (values.empty()) return nullptr;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (const T v : values) sum += static_cast<double>(v);
    return {{"min", reportNumber(static_cast<double>(values.front()))},
            {"median", reportNumber(static_cast<double>(nearestRank(values, 50)))},
            {"mean", reportNumber(sum / static_cast<double>(values.size()))},
            {"p99", reportNumber(static_cast<double>(nearestRank(values, 99)))},
            {"max", reportNumber(static_cast<double>(values.back()))}};
}

Json boundObject(const BoundFigures& figures, bool exact) {
    Json json;
    // One expansions entry is pushed per answered search, so its length is the answered count.
    json["answered"] = figures.expansions.size();
    json["outOfReach"] = figures.outOfReach;
    json["expansions"] = statistics(figures.expansions);
    json["discarded"] = statistics(figures.discarded);
    json["retired"] = statistics(figures.retired);
    json["maxQueue"] = statistics(figures.maxQueue);
    if (exact) json["error"] = statistics(figures.error);
    return json;
}

}  // namespace

// A search that found nothing adds to outOfReach only and pushes no figures, so the four count
// lists stay equal in length.
void recordSearch(BoundFigures& figures, const SearchFigures& found, const NearestPoint* exact) {
    if (!found.found) {
        ++figures.outOfReach;
        return;
    }
    figures.expansions.push_back(found.expansions);
    figures.discarded.push_back(found.discarded);
    figures.retired.push_back(found.retired);
    figures.maxQueue.push_back(found.maxQueue);
    // The error list matches the others in length only if every call passes an exact answer.
    if (exact != nullptr) figures.error.push_back(compareWithExact(*exact, found).error);
}

std::string formatSummary(const BatchSummary& summary) {
    Json json;
    json["capsule"] = boundObject(summary.capsule, summary.exact);
    json["box"] = boundObject(summary.box, summary.exact);
    json["failed"] = {{"count", summary.failedLines.size()}, {"lines", summary.failedLines}};
    // dump() without an indent gives the whole object on one line.
    return json.dump();
}

}  // namespace quillfen
