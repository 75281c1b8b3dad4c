// search_comparison.h — runs the product's search and the reference search on one
// scene and reports the first bit that differs.
//
// Compared, every double as its bit pattern: each retired node's fields in retirement
// order, every pool node the search created, the nearest point, its row and distance,
// and the figures (expansions, discarded, retired, maxQueue, nodeCount). The caller
// keeps both states across scenes, as the viewer keeps its one, so what a search
// carries over (the nearest point) is compared too. Used by the unit tests and the
// fuzz target; storage is fixed and static, so one comparison runs at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "interact/scene.h"
#include "search/reference_search.h"
#include "search/search.h"

namespace quillfen {

struct RetiredNodes {
    SearchNode nodes[POOL_CAPACITY];
    int count = 0;
    bool overflow = false;

    void operator()(const SearchNode& node) {
        if (count == POOL_CAPACITY) {
            overflow = true;
            return;
        }
        nodes[count++] = node;
    }
};

namespace comparison_detail {

inline bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string bits(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (0x%016llx)", v, static_cast<unsigned long long>(u));
    return text;
}

// Empty when both nodes agree in every field, else the first field that differs.
inline std::string nodeDifference(const SearchNode& a, const SearchNode& b) {
    if (a.level != b.level)
        return "level " + std::to_string(a.level) + " vs " + std::to_string(b.level);
    const struct {
        const char* name;
        double a, b;
    } fields[] = {
        {"p0.x", a.p0.x, b.p0.x},       {"p0.y", a.p0.y, b.p0.y}, {"p1.x", a.p1.x, b.p1.x},
        {"p1.y", a.p1.y, b.p1.y},       {"t0", a.t0, b.t0},       {"t1", a.t1, b.t1},
        {"radius", a.radius, b.radius}, {"key", a.key, b.key}};
    for (const auto& f : fields)
        if (!sameBits(f.a, f.b)) return std::string(f.name) + " " + bits(f.a) + " vs " + bits(f.b);
    return {};
}

inline std::string intDifference(const char* name, int a, int b) {
    if (a == b) return {};
    return std::string(name) + " " + std::to_string(a) + " vs " + std::to_string(b);
}

}  // namespace comparison_detail

// Runs both searches on `scene`; empty when they agree to the bit, else a description
// of the first difference (product value first).
inline std::string compareWithReference(SearchState& product, reference::ReferenceState& ref,
                                        const Scene& scene, const BernsteinTable& table) {
    using namespace comparison_detail;
    static RetiredNodes got;
    static RetiredNodes want;
    got.count = want.count = 0;
    got.overflow = want.overflow = false;
    runNearestSearch(product, cubicOf(scene), queryPoint(scene), scene.bound, table, got);
    reference::referenceSearch(ref, cubicOf(scene), queryPoint(scene), scene.bound, table, want);
    if (got.overflow || want.overflow) return "more retired nodes than pool slots";

    std::string d;
    if (!(d = intDifference("expansions", product.expansions, ref.expansions)).empty() ||
        !(d = intDifference("discarded", product.discarded, ref.discarded)).empty() ||
        !(d = intDifference("retired", product.retired, ref.retired)).empty() ||
        !(d = intDifference("maxQueue", product.maxQueue, ref.maxQueue)).empty() ||
        !(d = intDifference("nodeCount", product.nodeCount, ref.nodeCount)).empty() ||
        !(d = intDifference("sink calls", got.count, want.count)).empty() ||
        !(d = intDifference("bestRow", product.bestRow, ref.bestRow)).empty() ||
        !(d = intDifference("queue left", product.queue.size, 0)).empty())
        return d;
    if (!sameBits(product.bestDistance, ref.bestDistance))
        return "bestDistance " + bits(product.bestDistance) + " vs " + bits(ref.bestDistance);
    if (!sameBits(product.bestPoint.x, ref.bestPoint.x) ||
        !sameBits(product.bestPoint.y, ref.bestPoint.y))
        return "bestPoint " + bits(product.bestPoint.x) + ", " + bits(product.bestPoint.y) +
               " vs " + bits(ref.bestPoint.x) + ", " + bits(ref.bestPoint.y);
    for (int i = 0; i < got.count; ++i)
        if (!(d = nodeDifference(got.nodes[i], want.nodes[i])).empty())
            return "retired node " + std::to_string(i) + ": " + d;
    for (int i = 0; i < ref.nodeCount; ++i)
        if (!(d = nodeDifference(product.pool.nodes[i], ref.pool[i])).empty())
            return "pool slot " + std::to_string(i) + ": " + d;
    return {};
}

}  // namespace quillfen
