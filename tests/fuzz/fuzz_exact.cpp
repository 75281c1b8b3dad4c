// fuzz_exact.cpp — libFuzzer target: the exact solver on arbitrary curves and queries.
//
// Input bytes become one curve and up to eight query points: a count byte (queries =
// 1 + count % 8), then the coordinates X0 Y0 .. X3 Y3 and QX QY for each query, each
// read as fuzz_search reads them (a tag byte whose low two bits choose a small
// integer, a scaled 16-bit integer, an earlier coordinate nudged by an ulp or negated,
// or a raw double) and clamped into the coordinate bound; missing bytes read as zero.
//
// For every query the answer must lie within the contract of the sampled truth: never
// farther than the nearest of 4097 curve points (evaluated in long double, relative to
// q) by more than 1e-12 of it plus 8 ulp of the scene's extent (4 for the contract,
// 4 for the sampling's own rounding), when the scene's extent is at least
// MIN_CONTRACT_EXTENT (below, squares are subnormal). The batch call must give the single queries'
// answers to the bit, and the set of all nearest points must hold the nearest point,
// sorted by t. Any violation aborts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "search/exact.h"

using namespace quillfen;

namespace {

constexpr int MAX_QUERIES = 8;
constexpr int SAMPLES = 4096;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_exact: %s\n", what);
    std::abort();
}

void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    void read(void* out, std::size_t n) {
        auto* bytes = static_cast<std::uint8_t*>(out);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = byte();
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

double clampCoordinate(double v) {
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -COORDINATE_BOUND, COORDINATE_BOUND);
}

double readCoordinate(ByteReader& in, const double* earlier, int count) {
    const std::uint8_t tag = in.byte();
    const int variant = tag >> 2;
    switch (tag & 3) {
        case 0:
            return static_cast<std::int8_t>(in.byte());
        case 1: {
            std::int16_t raw;
            in.read(&raw, sizeof raw);
            return std::ldexp(static_cast<double>(raw), variant - 16);
        }
        case 2: {
            const int index = in.byte();
            if (count == 0) return 0.0;
            const double v = earlier[index % count];
            switch (variant % 4) {
                case 1:
                    return std::nextafter(v, HUGE_VAL);
                case 2:
                    return std::nextafter(v, -HUGE_VAL);
                case 3:
                    return -v;
                default:
                    return v;
            }
        }
        default: {
            double raw;
            in.read(&raw, sizeof raw);
            return raw;
        }
    }
}

double ulp(double v) {
    return std::nextafter(v, std::numeric_limits<double>::infinity()) - v;
}

double extentOf(const Cubic& c, Point2 q) {
    double xmin = q.x, xmax = q.x, ymin = q.y, ymax = q.y;
    for (const Point2& p : c.p) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return std::max(xmax - xmin, ymax - ymin);
}

// The least distance from q to the curve at SAMPLES + 1 evenly spaced parameters, by
// de Casteljau's construction in long double on the differences P_i - q.
double sampledNearest(const Cubic& c, Point2 q) {
    long double dx[4], dy[4];
    for (int i = 0; i < 4; ++i) {
        dx[i] = static_cast<long double>(c.p[i].x) - static_cast<long double>(q.x);
        dy[i] = static_cast<long double>(c.p[i].y) - static_cast<long double>(q.y);
    }
    long double best = std::numeric_limits<long double>::infinity();
    for (int k = 0; k <= SAMPLES; ++k) {
        const long double t = static_cast<long double>(k) / SAMPLES;
        long double x[4], y[4];
        std::copy(dx, dx + 4, x);
        std::copy(dy, dy + 4, y);
        for (int level = 3; level > 0; --level)
            for (int i = 0; i < level; ++i) {
                x[i] += (x[i + 1] - x[i]) * t;
                y[i] += (y[i + 1] - y[i]) * t;
            }
        best = std::min(best, x[0] * x[0] + y[0] * y[0]);
    }
    return static_cast<double>(std::sqrt(best));
}

bool sameBits(const NearestPoint& a, const NearestPoint& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const int queryCount = 1 + in.byte() % MAX_QUERIES;
    double c[8 + 2 * MAX_QUERIES];
    const int numbers = 8 + 2 * queryCount;
    for (int i = 0; i < numbers; ++i) c[i] = clampCoordinate(readCoordinate(in, c, i));
    Cubic curve;
    for (int i = 0; i < 4; ++i) curve.p[i] = {c[2 * i], c[2 * i + 1]};
    Point2 queries[MAX_QUERIES];
    for (int k = 0; k < queryCount; ++k) queries[k] = {c[8 + 2 * k], c[9 + 2 * k]};

    NearestPoint batch[MAX_QUERIES];
    const auto count = static_cast<std::size_t>(queryCount);
    nearestPoints(prepareCubic(curve), std::span<const Point2>(queries, count),
                  std::span<NearestPoint>(batch, count));
    for (int k = 0; k < queryCount; ++k) {
        const Point2 q = queries[k];
        const NearestPoint a = nearestPoint(curve, q);
        require(sameBits(a, batch[k]), "the batch differs from the single query");
        require(a.t >= 0.0 && a.t <= 1.0, "t outside [0, 1]");
        require(std::isfinite(a.distance) && std::isfinite(a.point.x) && std::isfinite(a.point.y),
                "answer not finite");
        const double sampled = sampledNearest(curve, q);
        const double extent = extentOf(curve, q);
        if (extent >= MIN_CONTRACT_EXTENT &&
            !(a.distance <= sampled * (1.0 + 1e-12) + 8.0 * ulp(extent))) {
            std::fprintf(stderr, "distance %.17g at t = %.17g, a sample is at %.17g\n", a.distance,
                         a.t, sampled);
            for (const Point2& p : curve.p) std::fprintf(stderr, "%a,%a,", p.x, p.y);
            std::fprintf(stderr, "%a,%a\n", q.x, q.y);
            fail("a sample of the curve is nearer than the answer");
        }
        const NearestPointSet set = allNearestPoints(curve, q);
        require(set.count >= 1 && set.count <= MAX_NEAREST_POINTS, "bad count of nearest points");
        bool hasNearest = false;
        for (int i = 0; i < set.count; ++i) {
            hasNearest |= sameBits(set.points[i], a);
            require(i == 0 || set.points[i - 1].t < set.points[i].t, "nearest points not sorted");
        }
        require(hasNearest, "the nearest point is missing from all nearest points");
    }
    return 0;
}
