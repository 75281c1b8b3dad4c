// quillfen-path-bench — what a nearest-point query on a whole path costs: Quillfen's
// indexed best-first query, a plain loop over every segment with the same exact
// solvers, lib2geom's PathVector::nearestTime, and building the index.
//
// Paths (bench/paths/, made by make_path_fixtures.py from Debian's fonts):
//   glyphs  16 glyphs of Nimbus Sans (cubics) and the same 16 of DejaVu Sans
//           (quadratics), each its own path of tens of segments;
//   big     every glyph of Nimbus Sans laid out on a grid: one path of about 10,000.
// Queries are spread uniformly over each path's bounding box widened by a quarter on
// every side, from a fixed seed. Each iteration answers one query, cycling through the
// set, so times are per query (path_build: per segment).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "path/path.h"
#include "peer_lib2geom_path.h"

using namespace quillfen;

namespace {

// Each path gets this many queries; perQuery moves to the next query only after a full pass over
// the paths, so the glyph set of 32 paths repeats after 32 × 256 = 8192 iterations.
constexpr int QUERIES_PER_PATH = 256;

// One path and everything a benchmark needs for it. data is the source text, path is Quillfen's
// reading of it, peer is lib2geom's reading of the same text, and queries is fixed at
// construction.
struct PathCase {
    std::string data;
    Path path;
    PeerPathHandle peer;
    std::vector<Point2> queries;
};

// The file is opened under the directory named by QUILLFEN_BENCH_PATHS, and each non-empty line is
// one path's data. A missing file ends the program with status 1, so a run never goes ahead with
// an empty set.
std::vector<std::string> readLines(const std::string& name) {
    std::ifstream in(std::string(QUILLFEN_BENCH_PATHS) + "/" + name);
    if (!in) {
        std::fprintf(stderr, "quillfen-path-bench: cannot read %s\n", name.c_str());
        std::exit(1);
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// All paths draw from the one shared generator, so each path's queries depend on the order in
// which cases are made. A path that cannot be read ends the program rather than being skipped.
PathCase makeCase(const std::string& data, std::mt19937_64& random) {
    PathFromData read = readPath(data);
    if (!read.error.empty()) {
        std::fprintf(stderr, "quillfen-path-bench: %s\n", read.error.c_str());
        std::exit(1);
    }
    PathCase c{data, std::move(read.path), buildPeerPath(data), {}};
    const Box2 box = c.path.bounds();
    // The margin is a quarter of the box's size on each axis. A box 100 wide and 40 high gives x
    // in [lo.x − 25, hi.x + 25] and y in [lo.y − 10, hi.y + 10], so some queries fall outside the
    // shape and some inside it.
    const Point2 margin = (box.hi - box.lo) * 0.25;
    std::uniform_real_distribution<double> x(box.lo.x - margin.x, box.hi.x + margin.x);
    std::uniform_real_distribution<double> y(box.lo.y - margin.y, box.hi.y + margin.y);
    for (int i = 0; i < QUERIES_PER_PATH; ++i) c.queries.push_back({x(random), y(random)});
    return c;
}

struct Sets {
    std::vector<PathCase> glyphs;
    std::vector<PathCase> big;
};

// The sets are built on the first call and kept for the rest of the run. main calls this before
// running the benchmarks, so reading, parsing and index building are never timed. The fixed seed
// and fixed file order make the queries the same on every run.
const Sets& sets() {
    static const Sets built = [] {
        Sets s;
        std::mt19937_64 random(20);
        for (const char* file : {"glyphs-cubic.txt", "glyphs-quadratic.txt"})
            for (const std::string& line : readLines(file))
                s.glyphs.push_back(makeCase(line, random));
        // Only the first line of big.txt is used; at(0) throws if the file has no non-empty line.
        s.big.push_back(makeCase(readLines("big.txt").at(0), random));
        return s;
    }();
    return built;
}

// Argument 0 selects the glyphs, and any other value selects the big path.
const std::vector<PathCase>& setNamed(int set) {
    return set == 0 ? sets().glyphs : sets().big;
}

// Calls answer(case, q) for one query per iteration, cycling through paths and queries.
template <class Answer>
void perQuery(benchmark::State& state, const Answer& answer) {
    const std::vector<PathCase>& cases = setNamed(static_cast<int>(state.range(0)));
    std::size_t path = 0;
    std::size_t query = 0;
    // The path index advances every iteration and the query index only when the paths wrap. With
    // 32 paths, iteration 33 is path 0 with query 1, so consecutive iterations never repeat a path
    // unless the set has one path.
    for (auto _ : state) {
        const PathCase& c = cases[path];
        // Consuming the returned distance keeps the query from being optimised away.
        benchmark::DoNotOptimize(answer(c, c.queries[query]));
        if (++path == cases.size()) {
            path = 0;
            if (++query == QUERIES_PER_PATH) query = 0;
        }
    }
}

void pathNearest(benchmark::State& state) {
    perQuery(state, [](const PathCase& c, Point2 q) { return nearestPoint(c.path, q).distance; });
}

// Solves every segment with no pruning, as the reference the indexed query must match. An empty
// segment list yields infinity.
void pathLoop(benchmark::State& state) {
    perQuery(state, [](const PathCase& c, Point2 q) {
        double best = std::numeric_limits<double>::infinity();
        for (const Segment& s : c.path.segments())
            best = std::min(best, segmentNearest(s, q).distance);
        return best;
    });
}

void peerLib2geomPath(benchmark::State& state) {
    // peerPathDistance returns −1 when lib2geom gives no time; that value is timed like any other.
    perQuery(state, [](const PathCase& c, Point2 q) { return peerPathDistance(*c.peer, q); });
}

// Building every path of the set once per iteration; the time is per segment.
void pathBuild(benchmark::State& state) {
    const std::vector<PathCase>& cases = setNamed(static_cast<int>(state.range(0)));
    std::size_t segments = 0;
    // The segment count is summed outside the timed loop, so SetItemsProcessed can report a rate
    // per segment rather than per path.
    for (const PathCase& c : cases) segments += c.path.segments().size();
    for (auto _ : state)
        for (const PathCase& c : cases) {
            // Constructing a Path from the existing segments is the timed work; touching nodes()
            // afterwards keeps the construction from being discarded.
            Path built(c.path.segments());
            benchmark::DoNotOptimize(built.nodes().data());
        }
    state.counters["segments"] = static_cast<double>(segments);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * segments));
}

// Keeps each benchmark's CPU time per iteration under its full registered name. It takes the
// median aggregate when runs are repeated, or the single iteration run when they are not.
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
    double get(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        // A name that did not run, for example because a filter excluded it, gives NaN, so its
        // ratio prints as nan instead of stopping the report.
        return found == nanoseconds.end() ? std::nan("") : found->second;
    }
};

// Accuracy on every query of the fixtures: the query's distance against the plain loop
// (every segment solved) and against lib2geom.
void compare(const char* name, const std::vector<PathCase>& cases) {
    int agree = 0, peerFarther = 0, peerNearer = 0;
    double worstPeerNearer = 0.0;
    long queries = 0, solved = 0, visited = 0;
    int mostSolved = 0;
    for (const PathCase& c : cases) {
        for (Point2 q : c.queries) {
            // Each query is answered three ways here, by the index, the loop and lib2geom, outside
            // any timing, so accuracy problems are visible before the timings are read.
            const PathNearest answer = nearestPoint(c.path, q);
            ++queries;
            solved += answer.segmentsSolved;
            visited += answer.nodesVisited;
            mostSolved = std::max(mostSolved, answer.segmentsSolved);
            double loop = std::numeric_limits<double>::infinity();
            for (const Segment& s : c.path.segments())
                loop = std::min(loop, segmentNearest(s, q).distance);
            // The indexed answer is compared with the loop exactly, with no tolerance, and every
            // difference is printed with the query.
            if (answer.distance != loop) {
                std::printf("  %s: query (%.17g, %.17g) answered %.17g, the loop %.17g\n", name,
                            q.x, q.y, answer.distance, loop);
            }
            const double peer = peerPathDistance(*c.peer, q);
            // The tolerance is relative to the distance but never below 1e-9. A distance of 0.5
            // allows 1e-9, and a distance of 1000 allows 1e-6.
            const double tolerance = 1e-9 * std::max(1.0, answer.distance);
            if (std::fabs(peer - answer.distance) <= tolerance) {
                ++agree;
            } else if (peer > answer.distance) {
                ++peerFarther;
            } else {
                ++peerNearer;
                // Each query where lib2geom is nearer is printed, with the path data, only when
                // QUILLFEN_BENCH_VERBOSE is set; otherwise only the count and the largest margin
                // appear.
                if (std::getenv("QUILLFEN_BENCH_VERBOSE") != nullptr)
                    std::printf(
                        "  %s: lib2geom nearer at (%.17g, %.17g): %.17g against %.17g on %s\n",
                        name, q.x, q.y, peer, answer.distance, c.data.c_str());
                worstPeerNearer = std::max(worstPeerNearer, answer.distance - peer);
            }
        }
    }
    std::printf("%s: lib2geom agrees on %d queries, is farther on %d, nearer on %d (by up to %g)\n",
                name, agree, peerFarther, peerNearer, worstPeerNearer);
    // The index statistics are means over every query of the set, and mostSolved is the largest
    // segment count any single query needed.
    std::printf("%s: per query %.2f segments solved (at most %d), %.2f index nodes opened\n", name,
                static_cast<double>(solved) / static_cast<double>(queries), mostSolved,
                static_cast<double>(visited) / static_cast<double>(queries));
}

// Ten repetitions of at least a tenth of a second each, shuffled across benchmarks, with only the
// aggregates shown.
const char* const DEFAULT_FLAGS[] = {"--benchmark_repetitions=10", "--benchmark_min_time=0.1",
                                     "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_display_aggregates_only=true"};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + std::max(argc, 1));
    // Each default is inserted at position 1, so all of them sit after the program name and before
    // the user's flags; a user flag given later overrides its default.
    for (const char* flag : DEFAULT_FLAGS) args.insert(args.begin() + 1, const_cast<char*>(flag));
    argc = static_cast<int>(args.size());
    argv = args.data();
    // Benchmarks are registered at run time so that the variant becomes part of the name. Arg(set)
    // then appends "/0" or "/1", giving names such as path_nearest/glyphs/0, which the ratio
    // lookups below rebuild.
    for (const char* variant : {"glyphs", "big"}) {
        const long set = variant[0] == 'g' ? 0 : 1;
        const std::string suffix = std::string("/") + variant;
        benchmark::RegisterBenchmark(("path_nearest" + suffix).c_str(), pathNearest)->Arg(set);
        benchmark::RegisterBenchmark(("path_loop" + suffix).c_str(), pathLoop)->Arg(set);
        benchmark::RegisterBenchmark(("peer_lib2geom_path" + suffix).c_str(), peerLib2geomPath)
            ->Arg(set);
        benchmark::RegisterBenchmark(("path_build" + suffix).c_str(), pathBuild)->Arg(set);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The sets() call here also builds every case before any benchmark runs.
    std::size_t glyphSegments = 0;
    for (const PathCase& c : sets().glyphs) glyphSegments += c.path.segments().size();
    const PathCase& big = sets().big[0];
    std::printf(
        "glyphs: %zu paths, %zu segments in all; big: %zu segments (lib2geom: %zu curves); "
        "%d queries per path\n",
        sets().glyphs.size(), glyphSegments, big.path.segments().size(),
        peerPathCurveCount(*big.peer), QUERIES_PER_PATH);
    compare("glyphs", sets().glyphs);
    compare("big", sets().big);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (CPU time per query):\n");
    for (const char* variant : {"glyphs", "big"}) {
        // s is "/glyphs/" or "/big/"; adding arg rebuilds the registered name.
        const std::string s = std::string("/") + variant + "/";
        // Registered names carry the argument: path_nearest/glyphs/0.
        const std::string arg = variant[0] == 'g' ? "0" : "1";
        const double nearest = reporter.get("path_nearest" + s + arg);
        std::printf("  %-7s path_nearest / peer_lib2geom_path = %.4f\n", variant,
                    nearest / reporter.get("peer_lib2geom_path" + s + arg));
        std::printf("  %-7s path_nearest / path_loop          = %.4f\n", variant,
                    nearest / reporter.get("path_loop" + s + arg));
    }
    // Shows how the per-query cost of the indexed query changes from paths of tens of segments to
    // the single path of about 10,000.
    std::printf("  big / glyphs path_nearest              = %.3f\n",
                reporter.get("path_nearest/big/1") / reporter.get("path_nearest/glyphs/0"));
    benchmark::Shutdown();
    return 0;
}
