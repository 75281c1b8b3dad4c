#include "search/exact.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#define QUILLFEN_EXACT_SSE2 1
#include <emmintrin.h>
#endif

namespace quillfen {

namespace {

// Halving stops at intervals 2^-MAX_DEPTH wide. Two or more sign variations left at
// that width mean a cluster of roots (or a complex pair) closer together than the
// parameter can resolve usefully: across such an interval f is within rounding of
// zero, so the distance varies by far less than an ulp of the scene over it.
constexpr int MAX_DEPTH = 44;

// A quintic has at most five roots, and halving never adds sign variations, so at most
// three - to + roots and a few zeros at split points turn up; the room is never full.
constexpr int MAX_BRACKETS = 8;
constexpr int MAX_POINTS = 8;

// A root search ends once a step or the bracket is at most this wide: half an ulp of
// t near 1, and at speeds up to 3 sqrt(2) E (the hodograph's bound), about one ulp of
// the scene's extent in position.
constexpr double T_TOLERANCE = 0x1p-53;
// Bisection alone brings [0, 1] below T_TOLERANCE in 53 steps.
constexpr int MAX_STEPS = 64;

// ---------------------------------------------------------------------------------
// Isolation: the Bernstein coefficients of f over [0, 1], halved where they change
// sign more than once.

// Brackets of single - to + roots, and points offered as they are.
struct Isolation {
    // One slot more than there can be brackets: the batch's isolation writes a slot
    // before it knows whether to count it.
    double lo[MAX_BRACKETS + 1];
    double hi[MAX_BRACKETS + 1];
    double guess[MAX_BRACKETS + 1];
    int brackets;
    double point[MAX_POINTS];
    bool pointIsMinimum[MAX_POINTS];  // false for the middle of an unresolved cluster
    int points;
    bool startIsMinimum;  // f >= 0 just after t = 0: the distance grows away from P0
    bool endIsMinimum;    // f <= 0 just before t = 1
    bool flat;            // every coefficient zero: all t equally near
};

// The signs of six coefficients as two bit sets, bit k for c[k]. NaN is in neither.
struct Signs {
    unsigned negative, positive;
};

struct Interval {
    double c[6];
    Signs signs;
    double lo, hi;
    int depth;
};

#ifdef QUILLFEN_EXACT_SSE2
// The signs of (c0, c1), (c2, c3), (c4, c5) held in three registers.
inline Signs signsOf(__m128d c01, __m128d c23, __m128d c45) {
    const __m128d zero = _mm_setzero_pd();
    const auto bits = [](__m128d m, int shift) {
        return static_cast<unsigned>(_mm_movemask_pd(m)) << shift;
    };
    return {bits(_mm_cmplt_pd(c01, zero), 0) | bits(_mm_cmplt_pd(c23, zero), 2) |
                bits(_mm_cmplt_pd(c45, zero), 4),
            bits(_mm_cmpgt_pd(c01, zero), 0) | bits(_mm_cmpgt_pd(c23, zero), 2) |
                bits(_mm_cmpgt_pd(c45, zero), 4)};
}
#endif

inline Signs signsOf(const double* c) {
#ifdef QUILLFEN_EXACT_SSE2
    return signsOf(_mm_loadu_pd(c), _mm_loadu_pd(c + 2), _mm_loadu_pd(c + 4));
#else
    const auto below = [c](int k) { return unsigned(c[k] < 0.0) << k; };
    const auto above = [c](int k) { return unsigned(c[k] > 0.0) << k; };
    return {below(0) | below(1) | below(2) | below(3) | below(4) | below(5),
            above(0) | above(1) | above(2) | above(3) | above(4) | above(5)};
#endif
}

// Whether the first nonzero coefficient is negative, without a branch on the signs.
inline bool firstNegative(Signs s) {
    const unsigned nonzero = s.negative | s.positive;
    return (s.negative & (nonzero & (~nonzero + 1u))) != 0;
}

// Sign of the first / last nonzero coefficient (0 when all are zero).
int firstSign(Signs s) {
    if ((s.negative | s.positive) == 0) return 0;
    return firstNegative(s) ? -1 : 1;
}
int lastSign(Signs s) {
    const unsigned nonzero = s.negative | s.positive;
    if (nonzero == 0) return 0;
    const unsigned highest = 1u << (std::bit_width(nonzero) - 1);
    return (s.negative & highest) != 0 ? -1 : 1;
}

// Sign variations of six signs given as bit sets, zeros skipped, worked out once for
// every pair of sets: a table of 4 KB, so that the count never branches on the signs
// (zero coefficients are common where q sits on an axis of symmetry).
struct VariationTable {
    unsigned char count[64 * 64];
    constexpr VariationTable() : count{} {
        for (unsigned negative = 0; negative < 64; ++negative) {
            for (unsigned positive = 0; positive < 64; ++positive) {
                int variations = 0, previous = 0;
                for (int k = 0; k < 6; ++k) {
                    const int sign = int(positive >> k & 1u) - int(negative >> k & 1u);
                    if (sign == 0) continue;
                    variations += previous != 0 && sign != previous;
                    previous = sign;
                }
                count[negative << 6 | positive] = static_cast<unsigned char>(variations);
            }
        }
    }
};
constexpr VariationTable VARIATIONS;

// (No coefficient is both below and above zero; NaN is neither, like zero.)
int variations(Signs s) {
    return VARIATIONS.count[(s.negative << 6 | s.positive) & 0xfffu];
}

// De Casteljau at the middle: c becomes the left half over [lo, mid], right the half
// over [mid, hi]. c[5] and right[0] are then the same number, f's value at mid. Returns
// the left half's signs and sets the right half's, both read from the registers (a load
// of numbers just stored would wait for them).
//
// Each level of the construction halves sums of the level before, so level k is 2^-k
// times the same sums formed without halving (exactly, as a power of two commutes with
// rounding, away from the subnormal numbers). The sums are formed first and each scaled
// once at the end: the signs, which decide where the isolation goes next, are known five
// additions and one product after c instead of five of each. They are the signs of the
// scaled numbers, the ones stored: a subnormal sum can scale to zero.
[[gnu::always_inline]] inline Signs halve(double* c, double* right, Signs& rightSigns) {
    const double b0 = c[0], b1 = c[1], b2 = c[2], b3 = c[3], b4 = c[4], b5 = c[5];
    const double s0 = b0 + b1, s1 = b1 + b2, s2 = b2 + b3, s3 = b3 + b4, s4 = b4 + b5;
    const double t0 = s0 + s1, t1 = s1 + s2, t2 = s2 + s3, t3 = s3 + s4;
    const double u0 = t0 + t1, u1 = t1 + t2, u2 = t2 + t3;
    const double v0 = u0 + u1, v1 = u1 + u2;
    const double w0 = v0 + v1;
    const double l1 = 0.5 * s0, l2 = 0.25 * t0, l3 = 0.125 * u0, l4 = 0.0625 * v0,
                 l5 = 0.03125 * w0;
    const double r1 = 0.0625 * v1, r2 = 0.125 * u2, r3 = 0.25 * t3, r4 = 0.5 * s4;  // r0 = l5
    c[1] = l1, c[2] = l2, c[3] = l3, c[4] = l4, c[5] = l5;
#ifdef QUILLFEN_EXACT_SSE2
    // The right half in pairs, as the copy that takes it off the stack reads it.
    const __m128d r01 = _mm_set_pd(r1, l5), r23 = _mm_set_pd(r3, r2), r45 = _mm_set_pd(b5, r4);
    _mm_storeu_pd(right, r01);
    _mm_storeu_pd(right + 2, r23);
    _mm_storeu_pd(right + 4, r45);
    rightSigns = signsOf(r01, r23, r45);
    return signsOf(_mm_set_pd(l1, b0), _mm_set_pd(l3, l2), _mm_set_pd(l5, l4));
#else
    right[0] = l5, right[1] = r1, right[2] = r2, right[3] = r3, right[4] = r4, right[5] = b5;
    rightSigns = signsOf(right);
    return signsOf(c);
#endif
}

// Where the control polygon of a one-variation interval whose coefficients go from
// negative to positive first reaches zero: a start close to the root.
double polygonCrossing(const double* c, double lo, double hi) {
    double s = 0.5;
    for (int k = 0; k < 5; ++k) {
        if (c[k] < 0.0 && c[k + 1] >= 0.0) {
            s = (k + c[k] / (c[k] - c[k + 1])) * 0.2;
            break;
        }
    }
    return lo + (hi - lo) * s;
}

// The same from the signs already read, with no branch on them (for queries whose
// branches the predictor cannot learn): the first k where c[k] < 0 and c[k + 1] is not.
double polygonCrossing(const double* c, Signs signs, double lo, double hi) {
    const unsigned crossings = (signs.negative & ~(signs.negative >> 1)) | 0x10u;
    const int k = std::countr_zero(crossings);
    const double s = (k + c[k] / (c[k] - c[k + 1])) * 0.2;
    return lo + (hi - lo) * s;
}

void addBracket(Isolation& iso, double lo, double hi, double guess) {
    if (iso.brackets == MAX_BRACKETS) return;
    iso.lo[iso.brackets] = lo;
    iso.hi[iso.brackets] = hi;
    iso.guess[iso.brackets] = guess;
    ++iso.brackets;
}

void addPoint(Isolation& iso, double t, bool isMinimum) {
    if (iso.points == MAX_POINTS) return;
    iso.point[iso.points] = t;
    iso.pointIsMinimum[iso.points] = isMinimum;
    ++iso.points;
}

// d[i] = (P_i - q) scale.
void differences(const PreparedCubic& pc, Point2 q, Point2* d) {
    for (int i = 0; i < 4; ++i) d[i] = pc.curve.p[i] - q;
    // Times 1 is no change: only a tiny curve's differences are scaled.
    if (pc.scale != 1.0) [[unlikely]]
        for (int i = 0; i < 4; ++i) d[i] = d[i] * pc.scale;
}

// Ten times f / 3 in Bernstein form: the products d_i . L_j weighted by
// C(3,i) C(2,j) / C(5,i+j).
void coefficientsOf(const PreparedCubic& pc, const Point2* d, double* c) {
#ifdef QUILLFEN_EXACT_SSE2
    // Two dot products at a time, one to a lane, each summed x then y as dot() sums
    // them, so the coefficients are the scalar ones to the bit. Stored in pairs, they
    // are read at once by the isolation's paired loads (a 16-byte load of two 8-byte
    // stores just made waits for them to reach the cache).
    static_assert(sizeof(Point2) == 2 * sizeof(double), "a point is its x then its y");
    const auto load = [](const Point2& p) { return _mm_loadu_pd(&p.x); };
    const auto dots = [&](const Point2& a, const Point2& l, const Point2& b, const Point2& m) {
        const __m128d al = _mm_mul_pd(load(a), load(l)), bm = _mm_mul_pd(load(b), load(m));
        return _mm_add_pd(_mm_unpacklo_pd(al, bm), _mm_unpackhi_pd(al, bm));
    };
    const __m128d c05 = dots(d[0], pc.legs10[0], d[3], pc.legs10[2]);
    const __m128d c14 = _mm_add_pd(dots(d[0], pc.legs4[1], d[2], pc.legs6[2]),
                                   dots(d[1], pc.legs6[0], d[3], pc.legs4[1]));
    const __m128d c23 = _mm_add_pd(_mm_add_pd(dots(d[0], pc.legs[2], d[1], pc.legs3[2]),
                                              dots(d[1], pc.legs6[1], d[2], pc.legs6[1])),
                                   dots(d[2], pc.legs3[0], d[3], pc.legs[0]));
    _mm_storeu_pd(c, _mm_unpacklo_pd(c05, c14));
    _mm_storeu_pd(c + 2, c23);
    _mm_storeu_pd(c + 4, _mm_unpackhi_pd(c14, c05));
#else
    c[0] = dot(d[0], pc.legs10[0]);
    c[1] = dot(d[0], pc.legs4[1]) + dot(d[1], pc.legs6[0]);
    c[2] = (dot(d[0], pc.legs[2]) + dot(d[1], pc.legs6[1])) + dot(d[2], pc.legs3[0]);
    c[3] = (dot(d[1], pc.legs3[2]) + dot(d[2], pc.legs6[1])) + dot(d[3], pc.legs[0]);
    c[4] = dot(d[2], pc.legs6[2]) + dot(d[3], pc.legs4[1]);
    c[5] = dot(d[3], pc.legs10[2]);
#endif
}

// Depth first, the left half before the right, from an explicit stack.
// c holds the coefficients over [0, 1] and is used up. With BRANCHLESS the brackets and
// their starts are written without a branch on the signs: the batch's queries are too
// many for the predictor to learn, where a single query repeated over a set of scenes
// is learnt and the branches are cheaper. Both find the same brackets and starts.
template <bool BRANCHLESS>
void isolate(double* c, Isolation& iso) {
    iso.brackets = 0;
    iso.points = 0;
    // The batch reads the first two brackets of every query (solveTogether).
    if constexpr (BRANCHLESS)
        iso.lo[0] = iso.lo[1] = 0.0, iso.hi[0] = iso.hi[1] = 1.0, iso.guess[0] = iso.guess[1] = 0.5;
    const Signs whole = signsOf(c);
    iso.flat = firstSign(whole) == 0;
    iso.startIsMinimum = firstSign(whole) >= 0;
    iso.endIsMinimum = !iso.flat && lastSign(whole) < 0;

    Interval stack[MAX_DEPTH];
    int top = 0;
    double lo = 0.0, hi = 1.0;
    int depth = 0;
    Signs signs = whole;
    for (;;) {
        const int v = variations(signs);
        if constexpr (BRANCHLESS) {
            // The interval is written to the next bracket's slot whether it is one or
            // not, and counted only when it is (one variation, - to +): f's signs at the
            // ends of each interval are what the predictor cannot foresee.
            const int n = iso.brackets;
            iso.lo[n] = lo, iso.hi[n] = hi, iso.guess[n] = polygonCrossing(c, signs, lo, hi);
            iso.brackets = n + int((v == 1) & firstNegative(signs) & (n < MAX_BRACKETS));
        } else if (v == 1) {
            if (firstNegative(signs)) addBracket(iso, lo, hi, polygonCrossing(c, lo, hi));
        }
        if (v >= 2) {
            const double mid = 0.5 * (lo + hi);
            if (depth < MAX_DEPTH) {
                Interval& right = stack[top++];
                signs = halve(c, right.c, right.signs);
                right.lo = mid;
                right.hi = hi;
                right.depth = ++depth;
                hi = mid;
                // A root exactly at the split belongs to neither open half.
                if (c[5] == 0.0 && lastSign(signs) < 0 && firstSign(right.signs) > 0)
                    addPoint(iso, mid, true);
                continue;
            }
            if (firstSign(signs) < 0 && lastSign(signs) > 0)
                addBracket(iso, lo, hi, mid);
            else
                addPoint(iso, mid, false);
        }
        if (top == 0) break;
        const Interval& next = stack[--top];
        std::copy(next.c, next.c + 6, c);
        lo = next.lo;
        hi = next.hi;
        depth = next.depth;
        signs = next.signs;
    }
}

// ---------------------------------------------------------------------------------
// Root polishing: safeguarded Halley steps on f = (B - q) . B' inside a bracket.

// f and its first two derivatives at x from the factors r = B - q, v = B', w = B''
// (power form relative to q): f = r . v, f' = v . v + r . w, f'' = 3 v . w + r . B'''.
// Written once over the number type, so that one search (double) and two in step
// (SSE2 lanes) take the same IEEE operations in the same order and give the same bits.
template <class V>
struct Derivatives {
    V f, f1, f2;
};

template <class V, class Splat>
Derivatives<V> derivativesAt(const PreparedCubic& pc, V dx, V dy, V x, Splat splat) {
    const V rx = ((splat(pc.a.x) * x + splat(pc.b.x)) * x + splat(pc.c.x)) * x + dx;
    const V ry = ((splat(pc.a.y) * x + splat(pc.b.y)) * x + splat(pc.c.y)) * x + dy;
    const V vx = (splat(pc.a3.x) * x + splat(pc.b2.x)) * x + splat(pc.c.x);
    const V vy = (splat(pc.a3.y) * x + splat(pc.b2.y)) * x + splat(pc.c.y);
    const V wx = splat(pc.a6.x) * x + splat(pc.b2.x);
    const V wy = splat(pc.a6.y) * x + splat(pc.b2.y);
    return {rx * vx + ry * vy, (vx * vx + vy * vy) + (rx * wx + ry * wy),
            splat(3.0) * (vx * wx + vy * wy) + (rx * splat(pc.a6.x) + ry * splat(pc.a6.y))};
}

// Halley's point x - f f' / (f'^2 - f f'' / 2). A zero or NaN denominator gives a point
// that fails every bracket test.
template <class V, class Splat>
V halleyPoint(V x, const Derivatives<V>& e, Splat splat) {
    return x - (e.f * e.f1) / (e.f1 * e.f1 - splat(0.5) * (e.f * e.f2));
}

// Halley's error shrinks with its cube: an accepted step `step` after an accepted step
// `before` foretells a next one of about step^4 / before^3. When that is below a quarter
// of the tolerance the search stops a step early (before is 0 after any other step).
inline bool foretold(double step, double before) {
    return step * step * (step * step) <= 0.25 * T_TOLERANCE * (before * before * before);
}

inline double scalar(double v) {
    return v;
}

// One root search between steps.
struct RootSearch {
    double x;                 // where f is read next
    double lo, hi;            // the bracket
    double step, stepBefore;  // the last two step sizes (both hi - lo at the start)
    double halleyStep;        // the last step if it was Halley's, else 0
    int steps;                // steps taken
    // f was read at that end; until it is, the end's sign is the isolation's (+ at hi,
    // - at lo, from the Bernstein coefficients' signs just inside it).
    bool loSeen, hiSeen;
};

RootSearch startSearch(double lo, double hi, double guess) {
    return {guess, lo, hi, hi - lo, hi - lo, 0.0, 0, false, false};
}

// Runs a search to its end and returns the root. Each step reads f at x and narrows
// the bracket by its sign; it takes Halley's point when that lies inside the closed
// bracket (a converged step lands on its end) and at least halves the step before the
// last, and bisects otherwise. Until f was read at an end, a point beyond that end goes
// to the end instead: where rounding put the bracket beside the root (q at a cusp), f's
// sign there says so at once and the search stops on that end (checkedRoot then looks
// beyond it) instead of bisecting its way there.
double polish(const PreparedCubic& pc, Point2 d, RootSearch s) {
    for (; s.steps < MAX_STEPS; ++s.steps) {
        const Derivatives<double> e = derivativesAt(pc, d.x, d.y, s.x, scalar);
        const double halley = halleyPoint(s.x, e, scalar);
        bool flat = false;
        if (s.x == 1.0 || s.x == 0.0) [[unlikely]] {
            // f at t = 0 or 1 says nothing of the root inside the bracket: nothing lies
            // beyond, and that end is a candidate of its own. A curve whose P3 equals P2
            // stops at t = 1, where f vanishes though it is positive just before; Horner's
            // form reads that zero as a tiny number of either sign, and Halley's steps from
            // there stay on it. So the isolation's sign stands for the end, and the search
            // bisects.
            (s.x == 1.0 ? s.hiSeen : s.loSeen) = true;
            flat = true;
        } else if (e.f > 0.0) {
            s.hi = s.x, s.hiSeen = true;
        } else if (e.f < 0.0) {
            s.lo = s.x, s.loSeen = true;
        } else {
            // f exactly zero (or NaN). On an end it was never read at that is no root of
            // this bracket (a root at the end itself is a candidate of its own): the
            // isolation's sign stands for it. Anywhere else x is the root.
            if (s.x >= s.hi && !s.hiSeen)
                s.hi = s.x, s.hiSeen = true;
            else if (s.x <= s.lo && !s.loSeen)
                s.lo = s.x, s.loSeen = true;
            else
                return s.x;
            flat = true;
        }
        double next, step;
        if (!flat && halley >= s.lo && halley <= s.hi &&
            2.0 * std::fabs(halley - s.x) <= s.stepBefore) {
            step = std::fabs(halley - s.x);
            if (foretold(step, s.halleyStep)) return halley;
            next = halley;
            s.halleyStep = step;
        } else {
            if (halley > s.hi && !s.hiSeen)
                next = s.hi;
            else if (halley < s.lo && !s.loSeen)
                next = s.lo;
            else
                next = 0.5 * (s.lo + s.hi);
            step = std::fabs(next - s.x);
            s.halleyStep = 0.0;
        }
        s.x = next;
        s.stepBefore = s.step;
        s.step = step;
        if (step <= T_TOLERANCE || s.hi - s.lo <= T_TOLERANCE) return s.x;
    }
    return s.x;
}

#ifdef QUILLFEN_EXACT_SSE2
// Two doubles in an SSE2 register, with the arithmetic derivativesAt and halleyPoint use.
struct Lanes {
    __m128d v;
};
inline Lanes operator+(Lanes a, Lanes b) {
    return {_mm_add_pd(a.v, b.v)};
}
inline Lanes operator-(Lanes a, Lanes b) {
    return {_mm_sub_pd(a.v, b.v)};
}
inline Lanes operator*(Lanes a, Lanes b) {
    return {_mm_mul_pd(a.v, b.v)};
}
inline Lanes operator/(Lanes a, Lanes b) {
    return {_mm_div_pd(a.v, b.v)};
}
inline Lanes splatLanes(double v) {
    return {_mm_set1_pd(v)};
}
inline Lanes pair(double lane0, double lane1) {
    return {_mm_set_pd(lane1, lane0)};
}
inline double lane(Lanes a, int k) {
    return k == 0 ? _mm_cvtsd_f64(a.v) : _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v));
}
// All ones in a lane where the comparison holds.
inline __m128d lessOrEqual(Lanes a, Lanes b) {
    return _mm_cmple_pd(a.v, b.v);
}
inline Lanes blend(__m128d mask, Lanes a, Lanes b) {
    return {_mm_or_pd(_mm_and_pd(mask, a.v), _mm_andnot_pd(mask, b.v))};
}
inline Lanes absOf(Lanes a) {
    return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)};
}

// Two searches in step, one to an SSE2 lane, for as long as both take Halley's point:
// the steps every search spends most of its time in. A search that is done idles (its x
// kept) until the other is done too. As soon as a search that is not done needs
// anything else (a bisection, a jump to an end, f exactly zero or read at t = 0 or 1),
// each one not done leaves with its state as it was before that step, and polish goes
// on from there, taking the very operations the step in lanes would have taken. So the
// roots are polish's to the bit.
struct SearchPair {
    Lanes dx, dy, x, lo, hi, step, stepBefore, halleyStep;
    __m128d loSeen, hiSeen;  // all ones where f was read at that end here
    // All ones in a lane whose search is done: it idles (its x kept) while the other goes
    // on, which costs less than handing that one to polish.
    __m128d doneMask;
    unsigned done;  // doneMask's bits
    bool running;   // false once both are done or the pair has left
    RootSearch* s;  // where a search that leaves puts its state
    double* root;   // where a search that is done puts its root
};

inline SearchPair startPair(const Point2* d, RootSearch* s, double* root) {
    const __m128d zero = _mm_setzero_pd();
    return {pair(d[0].x, d[1].x),
            pair(d[0].y, d[1].y),
            pair(s[0].x, s[1].x),
            pair(s[0].lo, s[1].lo),
            pair(s[0].hi, s[1].hi),
            pair(s[0].step, s[1].step),
            pair(s[0].stepBefore, s[1].stepBefore),
            pair(s[0].halleyStep, s[1].halleyStep),
            zero,
            zero,
            zero,
            0,
            true,
            s,
            root};
}

// Writes back each search not done with its state before this step, and the roots of
// the ones done; the pair stops.
[[gnu::noinline]] void leavePair(SearchPair& p, int steps) {
    const unsigned hiRead = static_cast<unsigned>(_mm_movemask_pd(p.hiSeen));
    const unsigned loRead = static_cast<unsigned>(_mm_movemask_pd(p.loSeen));
    for (int k = 0; k < 2; ++k) {
        if ((p.done >> k & 1u) != 0) {
            p.root[k] = lane(p.x, k);
            continue;
        }
        RootSearch& s = p.s[k];
        s = {lane(p.x, k),
             lane(p.lo, k),
             lane(p.hi, k),
             lane(p.step, k),
             lane(p.stepBefore, k),
             lane(p.halleyStep, k),
             steps,
             s.loSeen || (loRead >> k & 1u) != 0,
             s.hiSeen || (hiRead >> k & 1u) != 0};
    }
    p.running = false;
}

// One step of a running pair; `steps` is the number taken before it.
[[gnu::always_inline]] inline void stepPair(const PreparedCubic& pc, SearchPair& p, int steps) {
    const Lanes two = splatLanes(2.0), tolerance = splatLanes(T_TOLERANCE);
    const Lanes quarterTolerance = splatLanes(0.25 * T_TOLERANCE);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    const Derivatives<Lanes> e = derivativesAt(pc, p.dx, p.dy, p.x, splatLanes);
    const Lanes halley = halleyPoint(p.x, e, splatLanes);
    const __m128d positive = _mm_cmpgt_pd(e.f.v, zero), negative = _mm_cmplt_pd(e.f.v, zero);
    const Lanes newHi = blend(positive, p.x, p.hi), newLo = blend(negative, p.x, p.lo);
    const Lanes newStep = absOf(halley - p.x);
    // A read at t = 0 or 1 is polish's to judge (see there).
    const __m128d trusted =
        _mm_andnot_pd(_mm_or_pd(_mm_cmpeq_pd(p.x.v, zero), _mm_cmpeq_pd(p.x.v, one)),
                      _mm_or_pd(positive, negative));
    const __m128d accept = _mm_and_pd(
        _mm_and_pd(trusted, lessOrEqual(newLo, halley)),
        _mm_and_pd(lessOrEqual(halley, newHi), lessOrEqual(two * newStep, p.stepBefore)));
    if (_mm_movemask_pd(_mm_or_pd(accept, p.doneMask)) != 3) [[unlikely]] {
        leavePair(p, steps);
        return;
    }
    p.hi = newHi, p.lo = newLo;
    p.hiSeen = _mm_or_pd(p.hiSeen, positive), p.loSeen = _mm_or_pd(p.loSeen, negative);
    const __m128d foretold =
        lessOrEqual(newStep * newStep * (newStep * newStep),
                    quarterTolerance * (p.halleyStep * p.halleyStep * p.halleyStep));
    const __m128d finished = _mm_or_pd(
        foretold, _mm_or_pd(lessOrEqual(newStep, tolerance), lessOrEqual(p.hi - p.lo, tolerance)));
    p.x = blend(p.doneMask, p.x, halley);
    p.stepBefore = p.step;
    p.step = newStep;
    p.halleyStep = newStep;
    p.doneMask = _mm_or_pd(p.doneMask, finished);
    p.done = static_cast<unsigned>(_mm_movemask_pd(p.doneMask));
    if (p.done == 3) {
        p.root[0] = lane(p.x, 0);
        p.root[1] = lane(p.x, 1);
        p.running = false;
    }
}

// Pairs stepped in one loop: a step waits on the one before (the division of Halley's
// point most of all), and the steps of another pair fill that wait. Two pairs took about
// a tenth off the time of each root; a third gained nothing more.
constexpr int PAIRS_IN_STEP = 2;

// 2 PAIRS searches, each pair in step as above, all starting together. Returns bit k
// set where search k is done (its root then in root[k]); the others are to be finished
// by polish from s.
template <int PAIRS>
unsigned polishInStep(const PreparedCubic& pc, const Point2* d, RootSearch* s, double* root) {
    SearchPair p[PAIRS];
    for (int k = 0; k < PAIRS; ++k) p[k] = startPair(d + 2 * k, s + 2 * k, root + 2 * k);
    int steps = s[0].steps;
    for (; steps < MAX_STEPS; ++steps) {
        bool any = false;
        for (SearchPair& pair : p) {
            if (pair.running) stepPair(pc, pair, steps);
            any |= pair.running;
        }
        if (!any) break;
    }
    unsigned done = 0;
    for (int k = 0; k < PAIRS; ++k) {
        if (p[k].running) leavePair(p[k], steps);
        done |= p[k].done << (2 * k);
    }
    return done;
}

// 2 PAIRS searches in step, those that leave the lanes finished by polish.
template <int PAIRS>
void polishGroup(const PreparedCubic& pc, const Point2* d, RootSearch* s, double* root) {
    const unsigned done = polishInStep<PAIRS>(pc, d, s, root);
    for (int k = 0; k < 2 * PAIRS; ++k)
        if ((done >> k & 1u) == 0) root[k] = polish(pc, d[k], s[k]);
}
#endif

// Polishes count searches, 2 PAIRS_IN_STEP at a time in step where SSE2 is there (the
// rest two at a time, then one); d[i] = P0 - q of search i's query.
void polishAll(const PreparedCubic& pc, const Point2* d, RootSearch* s, double* root, int count) {
    int i = 0;
#ifdef QUILLFEN_EXACT_SSE2
    for (; i + 2 * PAIRS_IN_STEP <= count; i += 2 * PAIRS_IN_STEP)
        polishGroup<PAIRS_IN_STEP>(pc, d + i, s + i, root + i);
    for (; i + 2 <= count; i += 2) polishGroup<1>(pc, d + i, s + i, root + i);
#endif
    for (; i < count; ++i) root[i] = polish(pc, d[i], s[i]);
}

// f at t from its factors, as polish works it out.
double stationaryAt(const PreparedCubic& pc, Point2 d, double t) {
    const Point2 r = ((pc.a * t + pc.b) * t + pc.c) * t + d;
    const Point2 v = (pc.a3 * t + pc.b2) * t + pc.c;
    return r.x * v.x + r.y * v.y;
}

// Roots this near an end of their bracket are checked against the factored form there.
constexpr double END_REACH = 0x1p-50;
constexpr int MAX_WIDENINGS = 64;
constexpr double WIDEN_FROM = 0x1p-30;

// Near a cluster of roots (Q at a cusp: f vanishes there to third order) f is smaller
// than the rounding of its Bernstein coefficients, and their signs can place a bracket
// beside the root instead of around it. Halley steps, which read f from its factors,
// then end at the bracket's end. So when a root ends there and f's factored sign at
// that end shows the root lies beyond, the bracket is widened outwards, doubling,
// until the factored f changes sign, and the root is solved again there.
double checkedRoot(const PreparedCubic& pc, Point2 d, double lo, double hi, double root) {
    const bool atHi = hi - root <= END_REACH && hi < 1.0;
    const bool atLo = root - lo <= END_REACH && lo > 0.0;
    if (atHi == atLo) return root;
    const double end = atHi ? hi : lo;
    const double fEnd = stationaryAt(pc, d, end);
    // f zero there: the end itself is the root (as when the root lies exactly on the
    // split that made the bracket), and nothing beyond it needs looking at.
    if (atHi ? fEnd >= 0.0 : fEnd <= 0.0) return root;
    // The root lies just beyond: start close and double, so that the first sign
    // change found is the nearest one (a whole bracket's width may leap past it to
    // where f has turned again, as on a curve whose first leg is tiny).
    double near = end;
    double width = std::min(hi - lo, WIDEN_FROM);
    for (int i = 0; i < MAX_WIDENINGS; ++i) {
        const double far = atHi ? std::min(near + width, 1.0) : std::max(near - width, 0.0);
        const double fFar = stationaryAt(pc, d, far);
        if (atHi ? fFar > 0.0 : fFar < 0.0) {
            const double a = atHi ? near : far;
            const double b = atHi ? far : near;
            return polish(pc, d, startSearch(a, b, 0.5 * (a + b)));
        }
        if (far == 0.0 || far == 1.0) return far;
        near = far;
        width *= 2.0;
    }
    return near;
}

// ---------------------------------------------------------------------------------
// Candidates.

// B(t) - q in Bernstein form from d[i] = P_i - q: exactly d[0] at t = 0, d[3] at 1.
Point2 offsetAt(const Point2* d, double t) {
    const double u = 1.0 - t;
    const double b0 = u * u * u;
    const double b1 = 3.0 * t * u * u;
    const double b2 = 3.0 * t * t * u;
    const double b3 = t * t * t;
    return {((d[0].x * b0 + d[1].x * b1) + d[2].x * b2) + d[3].x * b3,
            ((d[0].y * b0 + d[1].y * b1) + d[2].y * b2) + d[3].y * b3};
}

struct Best {
    double t;
    double squared;
};

// Keeps the nearer candidate; of two equally near, the smaller t.
void offer(Best& best, const Point2* d, double t) {
    const double squared = lengthSquared(offsetAt(d, t));
    if (squared < best.squared || (squared == best.squared && t < best.t)) best = {t, squared};
}

// best.squared is in the prepared curve's scaled units.
NearestPoint answerAt(const PreparedCubic& pc, const Best& best) {
    return {offsetAt(pc.curve.p, best.t), best.t, std::sqrt(best.squared) * pc.unscale};
}

// One query's work before and after its roots are polished.
struct Query {
    Point2 d[4];
    Isolation iso;
    double root[MAX_BRACKETS];
};

template <bool BRANCHLESS = false>
void startQuery(const PreparedCubic& pc, Point2 q, Query& query) {
    differences(pc, q, query.d);
    double c[6];
    coefficientsOf(pc, query.d, c);
    isolate<BRANCHLESS>(c, query.iso);
}

void checkRoots(const PreparedCubic& pc, Query& query) {
    for (int i = 0; i < query.iso.brackets; ++i)
        query.root[i] =
            checkedRoot(pc, query.d[0], query.iso.lo[i], query.iso.hi[i], query.root[i]);
}

Best bestOf(const Query& query) {
    Best best{0.0, lengthSquared(query.d[0])};
    for (int i = 0; i < query.iso.points; ++i) offer(best, query.d, query.iso.point[i]);
    for (int i = 0; i < query.iso.brackets; ++i) offer(best, query.d, query.root[i]);
    // B(1) - q is exactly d[3] (the Bernstein form at t = 1 adds zeros to it).
    const double end = lengthSquared(query.d[3]);
    if (end < best.squared) best = {1.0, end};
    return best;
}

// A query's brackets, polished two at a time in step (a loop's two branches).
void solveQuery(const PreparedCubic& pc, Query& query) {
    const int count = query.iso.brackets;
    if (count == 1) {
        query.root[0] = polish(pc, query.d[0],
                               startSearch(query.iso.lo[0], query.iso.hi[0], query.iso.guess[0]));
        return;
    }
    Point2 d[MAX_BRACKETS];
    RootSearch s[MAX_BRACKETS];
    for (int i = 0; i < count; ++i) {
        d[i] = query.d[0];
        s[i] = startSearch(query.iso.lo[i], query.iso.hi[i], query.iso.guess[i]);
    }
    polishAll(pc, d, s, query.root, count);
}

// Queries started together by nearestPoints; their brackets are polished together
// (polishAll), whichever query each belongs to. With SSE2, the more brackets there are,
// the fewer are left over for a lone pair or the scalar loop (32 queries were about 3%
// faster than 8); without it they go one at a time anyway, and the stack stays small
// where it is small (the browser's).
#ifdef QUILLFEN_EXACT_SSE2
constexpr int BATCH_QUERIES = 32;
#else
constexpr int BATCH_QUERIES = 8;
#endif
constexpr int BATCH_BRACKETS = BATCH_QUERIES * MAX_BRACKETS;

// Each query's first two brackets are copied in and its first two roots out whether
// it has them or not, and only the rare third and later ones by a loop: a loop over
// each query's own count ends where the predictor cannot foresee (0, 1 or 2 brackets),
// and copying a query's roots back was a call to memcpy. The arrays have room for the
// two slots past the last job.
void solveTogether(const PreparedCubic& pc, Query* queries, int count) {
    Point2 d[BATCH_BRACKETS + 2];
    RootSearch s[BATCH_BRACKETS + 2];
    double root[BATCH_BRACKETS + 2];
    int jobs = 0;
    for (int q = 0; q < count; ++q) {
        const Isolation& iso = queries[q].iso;
        for (int b = 0; b < 2; ++b) {
            d[jobs + b] = queries[q].d[0];
            s[jobs + b] = startSearch(iso.lo[b], iso.hi[b], iso.guess[b]);
        }
        for (int b = 2; b < iso.brackets; ++b) {
            d[jobs + b] = queries[q].d[0];
            s[jobs + b] = startSearch(iso.lo[b], iso.hi[b], iso.guess[b]);
        }
        jobs += iso.brackets;
    }
    polishAll(pc, d, s, root, jobs);
    root[jobs] = root[jobs + 1] = 0.0;
    jobs = 0;
    for (int q = 0; q < count; ++q) {
        double* out = queries[q].root;
        out[0] = root[jobs], out[1] = root[jobs + 1];
        for (int b = 2; b < queries[q].iso.brackets; ++b) out[b] = root[jobs + b];
        jobs += queries[q].iso.brackets;
    }
}

// The least power of two above |v|'s ulp: ulp(E) for E >= 0.
double ulpOf(double v) {
    return std::nextafter(v, std::numeric_limits<double>::infinity()) - v;
}

double extentOf(const Cubic& curve, Point2 q) {
    double xmin = q.x, xmax = q.x, ymin = q.y, ymax = q.y;
    for (const Point2& p : curve.p) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return std::max(xmax - xmin, ymax - ymin);
}

// Legs shorter than this are scaled up. Above it the fourth powers of f's factors stay
// normal numbers; below it the curve is at most 2^-100 across, and the scene's extent
// (coordinates within 1e6, so differences within 2^22) times the scale stays far from
// overflow: 2^22 times at most MAX_SCALE.
constexpr double SCALE_BELOW = 0x1p-100;
// At most this: legs below 2^-400 come with a scene whose extent is past the contract's
// floor or many orders above the curve, where any point of the curve is within 4 ulp
// of the answer; the scale then only needs to keep the arithmetic finite.
constexpr int MAX_SCALE_EXPONENT = 400;

// The scale for a curve whose longest leg coordinate is `longest`: out of line, since
// only tiny curves need it.
[[gnu::noinline]] double scaleFor(double longest) {
    return std::ldexp(1.0, std::min(-std::ilogb(longest), MAX_SCALE_EXPONENT));
}

}  // namespace

PreparedCubic prepareCubic(const Cubic& curve) {
    PreparedCubic pc;  // every field is set below
    pc.curve = curve;
    const Point2* p = curve.p;
    Point2 legs[3];
    double longest = 0.0;
    for (int j = 0; j < 3; ++j) {
        legs[j] = p[j + 1] - p[j];
        longest = std::max(longest, std::max(std::fabs(legs[j].x), std::fabs(legs[j].y)));
    }
    pc.scale = 1.0;
    pc.unscale = 1.0;
    if (longest < SCALE_BELOW && longest > 0.0) {
        pc.scale = scaleFor(longest);
        pc.unscale = 1.0 / pc.scale;
        for (Point2& leg : legs) leg = leg * pc.scale;
    }
    for (int j = 0; j < 3; ++j) {
        const Point2 leg = legs[j];
        pc.legs[j] = leg;
        pc.legs3[j] = 3.0 * leg;
        pc.legs4[j] = 4.0 * leg;
        pc.legs6[j] = 6.0 * leg;
        pc.legs10[j] = 10.0 * leg;
    }
    // B - P0 = 3 L0 t + 3 (L1 - L0) t^2 + (L0 - 2 L1 + L2) t^3, from the legs alone so
    // that a curve far from the origin keeps its small numbers small.
    const Point2* l = pc.legs;
    pc.a = (l[0] + l[2]) - 2.0 * l[1];
    pc.b = 3.0 * (l[1] - l[0]);
    pc.c = 3.0 * l[0];
    pc.a3 = 3.0 * pc.a;
    pc.b2 = 2.0 * pc.b;
    pc.a6 = 6.0 * pc.a;
    return pc;
}

NearestPoint nearestPoint(const PreparedCubic& curve, Point2 q) {
    Query query;
    startQuery(curve, q, query);
    solveQuery(curve, query);
    checkRoots(curve, query);
    return answerAt(curve, bestOf(query));
}

NearestPoint nearestPoint(const Cubic& curve, Point2 q) {
    return nearestPoint(prepareCubic(curve), q);
}

void nearestPoints(const PreparedCubic& curve, std::span<const Point2> queries,
                   std::span<NearestPoint> out) {
    const std::size_t total = std::min(queries.size(), out.size());
    Query batch[BATCH_QUERIES];
    for (std::size_t first = 0; first < total; first += BATCH_QUERIES) {
        const int count = static_cast<int>(std::min<std::size_t>(BATCH_QUERIES, total - first));
        for (int i = 0; i < count; ++i)
            startQuery</*BRANCHLESS=*/true>(curve, queries[first + std::size_t(i)], batch[i]);
        solveTogether(curve, batch, count);
        for (int i = 0; i < count; ++i) {
            checkRoots(curve, batch[i]);
            out[first + std::size_t(i)] = answerAt(curve, bestOf(batch[i]));
        }
    }
}

NearestPointSet allNearestPoints(const Cubic& curve, Point2 q, double tolerance) {
    const PreparedCubic pc = prepareCubic(curve);
    Query query;
    startQuery(pc, q, query);
    solveQuery(pc, query);
    checkRoots(pc, query);
    const Best best = bestOf(query);
    const Isolation& iso = query.iso;

    // Local minimisers: the nearest, the ends the distance grows away from, every
    // polished - to + root and every exact zero at a split.
    constexpr int MAX_CANDIDATES = 2 + MAX_POINTS + MAX_BRACKETS + 1;
    double candidate[MAX_CANDIDATES];
    int count = 0;
    candidate[count++] = best.t;
    if (!iso.flat) {
        if (iso.startIsMinimum) candidate[count++] = 0.0;
        if (iso.endIsMinimum) candidate[count++] = 1.0;
        for (int i = 0; i < iso.points; ++i)
            if (iso.pointIsMinimum[i]) candidate[count++] = iso.point[i];
        for (int i = 0; i < iso.brackets; ++i) candidate[count++] = query.root[i];
    }
    std::sort(candidate, candidate + count);

    const double dmin = std::sqrt(best.squared) * pc.unscale;
    const double limit = dmin * (1.0 + tolerance) + 4.0 * ulpOf(extentOf(curve, q));
    NearestPointSet set{};
    for (int i = 0; i < count; ++i) {
        const double t = candidate[i];
        if (i > 0 && t == candidate[i - 1]) continue;
        const double squared = lengthSquared(offsetAt(query.d, t));
        const bool isBest = t == best.t;
        if (!isBest && !(std::sqrt(squared) * pc.unscale <= limit)) continue;
        if (set.count == MAX_NEAREST_POINTS) {
            // Never the case for a quintic; keep the nearest if it ever were.
            if (!isBest) continue;
            --set.count;
        }
        set.points[set.count++] = answerAt(pc, {t, squared});
    }
    return set;
}

}  // namespace quillfen
