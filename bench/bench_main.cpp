// quillfen-bench — what one nearest-point query costs, by method, per scene set.
//
// Each benchmark iteration answers one query, cycling through the scene set, so the
// reported time is the mean cost of a query over the set. After the table the ratios
// the project tracks are printed from the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "interact/scene.h"
#include "peer_lib2geom.h"
#include "scan_table.h"
#include "scenes.h"
#include "search/exact.h"
#include "search/search.h"

using namespace quillfen;

namespace {

// Queries answered per curve by exact_batch: the scene's own Q and 63 more.
constexpr int BATCH_SIZE = 64;

struct Fixture {
    BernsteinTable table;
    ColumnTable columns;
    SearchState search;
    std::vector<Scene> sets[SCENE_SET_COUNT];
    std::vector<PreparedCubic> prepared[SCENE_SET_COUNT];
    std::vector<Point2> batchQueries[SCENE_SET_COUNT];  // BATCH_SIZE per scene
    PeerCurveSet peers[SCENE_SET_COUNT];
    Fixture() {
        buildBernsteinTable(table, buildBinomials());
        buildColumnTable(columns, table);
        std::mt19937 rng(RANDOM_SCENE_SEED + 1u);
        for (int set = 0; set < SCENE_SET_COUNT; ++set) {
            sets[set] = scenesOf(SceneSet(set));
            peers[set] = buildPeerCurves(sets[set]);
            for (const Scene& scene : sets[set]) {
                prepared[set].push_back(prepareCubic(cubicOf(scene)));
                batchQueries[set].push_back(queryPoint(scene));
                for (int i = 1; i < BATCH_SIZE; ++i)
                    batchQueries[set].push_back(anotherQuery(SceneSet(set), scene, rng));
            }
        }
    }
};
Fixture& fixture() {
    static const std::unique_ptr<Fixture> instance = std::make_unique<Fixture>();
    return *instance;
}

const std::vector<Scene>& sceneSet(const benchmark::State& state) {
    return fixture().sets[state.range(0)];
}

// Cycles through the set; returns the next scene with the requested bound shape.
struct SceneCycle {
    const std::vector<Scene>& scenes;
    size_t next = 0;
    const Scene& operator()() {
        const Scene& scene = scenes[next];
        next = next + 1 == scenes.size() ? 0 : next + 1;
        return scene;
    }
};

std::vector<Scene> withShape(const std::vector<Scene>& scenes, bool box) {
    std::vector<Scene> shaped = scenes;
    for (Scene& scene : shaped) scene.bound = (box) ? Bound::Box : Bound::Capsule;
    return shaped;
}

void runSearch(benchmark::State& state, bool box) {
    Fixture& f = fixture();
    const std::vector<Scene> scenes = withShape(sceneSet(state), box);
    SceneCycle cycle{scenes};
    for (auto _ : state) {
        runNearestSearch(f.search, cubicOf(cycle()), queryPoint(cycle()), cycle().bound, f.table,
                         [](const SearchNode&) {});
        benchmark::DoNotOptimize(f.search.bestDistance);
    }
}

void search_capsule(benchmark::State& state) {
    runSearch(state, false);
}
void search_box(benchmark::State& state) {
    runSearch(state, true);
}

void scan_table(benchmark::State& state) {
    Fixture& f = fixture();
    SceneCycle cycle{sceneSet(state)};
    for (auto _ : state) {
        const Scene& scene = cycle();
        ScanResult result = scanTable(f.columns, scene.points, queryPoint(scene));
        benchmark::DoNotOptimize(result);
    }
}

void exact(benchmark::State& state) {
    SceneCycle cycle{sceneSet(state)};
    for (auto _ : state) {
        const Scene& scene = cycle();
        NearestPoint result = nearestPoint(cubicOf(scene), queryPoint(scene));
        benchmark::DoNotOptimize(result);
    }
}

// Single queries on curves prepared beforehand.
void exact_prepared(benchmark::State& state) {
    const std::vector<Scene>& scenes = sceneSet(state);
    const std::vector<PreparedCubic>& prepared = fixture().prepared[state.range(0)];
    size_t next = 0;
    for (auto _ : state) {
        NearestPoint result = nearestPoint(prepared[next], queryPoint(scenes[next]));
        benchmark::DoNotOptimize(result);
        next = next + 1 == scenes.size() ? 0 : next + 1;
    }
}

// BATCH_SIZE queries on each curve, its preparation included; one iteration stands
// for one query, so the time is per query like the others'.
void exact_batch(benchmark::State& state) {
    const std::vector<Scene>& scenes = sceneSet(state);
    const std::vector<Point2>& queries = fixture().batchQueries[state.range(0)];
    NearestPoint out[BATCH_SIZE];
    size_t next = 0;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            const PreparedCubic prepared = prepareCubic(cubicOf(scenes[next]));
            nearestPoints(prepared,
                          std::span<const Point2>(queries.data() + next * BATCH_SIZE, BATCH_SIZE),
                          out);
            benchmark::DoNotOptimize(out);
            next = next + 1 == scenes.size() ? 0 : next + 1;
            left = BATCH_SIZE;
        }
        --left;
    }
}

void peer_lib2geom(benchmark::State& state) {
    Fixture& f = fixture();
    const PeerCurves& curves = *f.peers[state.range(0)];
    const size_t count = sceneSet(state).size();
    size_t next = 0;
    for (auto _ : state) {
        PeerNearest result = peerNearest(curves, next);
        benchmark::DoNotOptimize(result);
        next = next + 1 == count ? 0 : next + 1;
    }
}

void frame(benchmark::State& state) {
    Fixture& f = fixture();
    NullCanvas canvas;
    SceneCycle cycle{sceneSet(state)};
    for (auto _ : state)
        benchmark::DoNotOptimize(drawFrame(canvas, cubicOf(cycle()), queryPoint(cycle()),
                                           {cycle().bound, cycle().hideOutlines}, f.table,
                                           f.search));
}

// The viewer's sets (random, adversarial) and, for the exact solvers, also the tiny
// and the far one.
void sets(benchmark::internal::Benchmark* b) {
    b->ArgName("set")->Arg(RANDOM_SET)->Arg(ADVERSARIAL_SET);
}
void allSets(benchmark::internal::Benchmark* b) {
    b->ArgName("set")->Arg(RANDOM_SET)->Arg(ADVERSARIAL_SET)->Arg(TINY_SET)->Arg(FAR_SET);
}

BENCHMARK(search_capsule)->Apply(sets);
BENCHMARK(search_box)->Apply(sets);
BENCHMARK(scan_table)->Apply(sets);
BENCHMARK(exact)->Apply(allSets);
BENCHMARK(exact_prepared)->Apply(allSets);
BENCHMARK(exact_batch)->Apply(allSets);
BENCHMARK(peer_lib2geom)->Apply(allSets);
BENCHMARK(frame)->Apply(sets);

// Prints the usual table and remembers each benchmark's time per query: the median
// when the run is repeated (--benchmark_repetitions), else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                nanoseconds[run.run_name.str()] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nanoseconds[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }
};

const char* const SET_NAMES[SCENE_SET_COUNT] = {"random", "adversarial", "tiny", "far"};

void printRatio(const RatioReporter& r, int set, const char* a, const char* b) {
    const std::string suffix = "/set:" + std::to_string(set);
    const auto na = r.nanoseconds.find(a + suffix);
    const auto nb = r.nanoseconds.find(b + suffix);
    if (na == r.nanoseconds.end() || nb == r.nanoseconds.end()) return;
    std::printf("  %-12s %-15s / %-13s = %.3f\n", SET_NAMES[set], a, b, na->second / nb->second);
}

// Checks that the peer answers the same question: its distance against the exact
// solver's, scene by scene. They agree within rounding of the scene's size; where they
// do not, the nearer answer is the right one, so "exact nearer" counts the peer's misses
// (with those where it settled on an end of the curve) and "peer nearer" the solver's.
void comparePeer(const char* name, const std::vector<Scene>& scenes, const PeerCurves& curves) {
    int agree = 0, exactNearer = 0, peerAtEnd = 0, peerNearer = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Scene& scene = scenes[i];
        double size = 0.0;
        for (const Point2& p : scene.points)
            size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
        const double tolerance = 1e-9 * size;
        const NearestPoint exact = nearestPoint(cubicOf(scene), queryPoint(scene));
        const PeerNearest peer = peerNearest(curves, i);
        if (std::fabs(exact.distance - peer.distance) <= tolerance) {
            ++agree;
        } else if (exact.distance < peer.distance) {
            ++exactNearer;
            if (peer.t == 0.0 || peer.t == 1.0) ++peerAtEnd;
        } else {
            ++peerNearer;
            std::printf(
                "  peer nearer on %s scene %zu: exact %.17g at t = %.17g, peer %.17g at t = "
                "%.17g\n",
                name, i, exact.distance, exact.t, peer.distance, peer.t);
        }
    }
    std::printf(
        "peer_lib2geom against exact, %s: %d agree, exact nearer %d (peer at an end %d), "
        "peer nearer %d\n",
        name, agree, exactNearer, peerAtEnd, peerNearer);
}

}  // namespace

// What a run does unless told otherwise: each benchmark twenty times for a tenth of a
// second, the repetitions of all benchmarks shuffled together, and the median reported.
// On a shared host a burst of load then falls on every benchmark alike instead of on
// whichever ran during it, so the ratios below compare like with like. Flags given on
// the command line come after these and override them.
const char* const DEFAULT_FLAGS[] = {"--benchmark_repetitions=20", "--benchmark_min_time=0.1",
                                     "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_display_aggregates_only=true"};

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + std::max(argc, 1));
    for (const char* flag : DEFAULT_FLAGS) args.insert(args.begin() + 1, const_cast<char*>(flag));
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const Fixture& f = fixture();
    std::printf(
        "set:0 = %zu random scenes, set:1 = %zu adversarial, set:2 = the random set x 1e-6, "
        "set:3 = %zu far from the origin; time is per query\n",
        f.sets[RANDOM_SET].size(), f.sets[ADVERSARIAL_SET].size(), f.sets[FAR_SET].size());
    // On the tiny set the peer is known to settle on an end of the curve.
    for (int set = 0; set < SCENE_SET_COUNT; ++set)
        comparePeer(SET_NAMES[set], f.sets[set], *f.peers[set]);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (CPU time per query):\n");
    for (int set = 0; set < SCENE_SET_COUNT; ++set) {
        printRatio(reporter, set, "search_capsule", "scan_table");
        printRatio(reporter, set, "search_box", "scan_table");
        printRatio(reporter, set, "exact", "scan_table");
        printRatio(reporter, set, "search_capsule", "exact");
        printRatio(reporter, set, "exact", "peer_lib2geom");
        printRatio(reporter, set, "exact_prepared", "peer_lib2geom");
        printRatio(reporter, set, "exact_batch", "peer_lib2geom");
    }
    benchmark::Shutdown();
    return 0;
}
