// child_pair.h — two doubles side by side: lane 0 belongs to the left child of an
// expansion, lane 1 to the right child.
//
// Both children's keys are the same formula on different chords, so the search works
// them out together. With SSE2 a Pair is one __m128d register; without it (or with
// QUILLFEN_NO_SIMD defined) a Pair is two doubles and every helper does, lane by lane,
// the same IEEE operation the SSE2 instruction does. Additions, products, quotients
// and square roots are correctly rounded either way, and nothing here fuses or
// reorders, so both builds give the same bits. A Mask holds one truth value per lane.
// No allocation, no state.
#pragma once

#include <cstdint>
#include <cstring>

#include "../curve/point2.h"

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#define QUILLFEN_CHILD_PAIR_SSE2 1
#include <emmintrin.h>
#else
#include <cmath>
#endif

namespace quillfen {

// The bits laneBits sets: one per lane, as movmskpd orders them.
inline constexpr int LEFT_LANE = 1;   // lane 0, the left child
inline constexpr int RIGHT_LANE = 2;  // lane 1, the right child
inline constexpr int BOTH_LANES = LEFT_LANE | RIGHT_LANE;

#ifdef QUILLFEN_CHILD_PAIR_SSE2

struct Pair {
    __m128d v;
};
struct Mask {
    __m128d v;  // all bits set in a lane where the condition holds
};

// {left, right}
inline Pair pairOf(double left, double right) {
    return {_mm_set_pd(right, left)};
}
inline Pair splat(double value) {
    return {_mm_set1_pd(value)};
}
// {left.x, right.x} and {left.y, right.y}
inline Pair xsOf(const Point2& left, const Point2& right) {
    return {_mm_unpacklo_pd(_mm_loadu_pd(&left.x), _mm_loadu_pd(&right.x))};
}
inline Pair ysOf(const Point2& left, const Point2& right) {
    return {_mm_unpackhi_pd(_mm_loadu_pd(&left.x), _mm_loadu_pd(&right.x))};
}
// left = {xs, ys} of lane 0, right = of lane 1.
inline void storePoints(Pair xs, Pair ys, Point2& left, Point2& right) {
    _mm_storeu_pd(&left.x, _mm_unpacklo_pd(xs.v, ys.v));
    _mm_storeu_pd(&right.x, _mm_unpackhi_pd(xs.v, ys.v));
}
inline void storeLanes(Pair a, double& left, double& right) {
    _mm_storel_pd(&left, a.v);
    _mm_storeh_pd(&right, a.v);
}
// at[0] = lane 0, at[1] = lane 1, in one store.
inline void storeAdjacent(Pair a, double* at) {
    _mm_storeu_pd(at, a.v);
}
// {left, right} converted exactly to doubles.
inline Pair pairOfInts(int left, int right) {
    return {_mm_cvtepi32_pd(_mm_set_epi32(0, 0, right, left))};
}
// {a.left, b.left} and {a.right, b.right}
inline Pair leftLanes(Pair a, Pair b) {
    return {_mm_unpacklo_pd(a.v, b.v)};
}
inline Pair rightLanes(Pair a, Pair b) {
    return {_mm_unpackhi_pd(a.v, b.v)};
}
inline double leftLane(Pair a) {
    return _mm_cvtsd_f64(a.v);
}
inline double rightLane(Pair a) {
    return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v));
}

inline Pair operator+(Pair a, Pair b) {
    return {_mm_add_pd(a.v, b.v)};
}
inline Pair operator-(Pair a, Pair b) {
    return {_mm_sub_pd(a.v, b.v)};
}
inline Pair operator*(Pair a, Pair b) {
    return {_mm_mul_pd(a.v, b.v)};
}
inline Pair operator/(Pair a, Pair b) {
    return {_mm_div_pd(a.v, b.v)};
}
inline Pair sqrtOf(Pair a) {
    return {_mm_sqrt_pd(a.v)};
}
// |a|: the sign bit cleared, as fabs does.
inline Pair absOf(Pair a) {
    return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)};
}
// a < b ? a : b, per lane (minpd's own rule: b on ties and NaN).
inline Pair lessOr(Pair a, Pair b) {
    return {_mm_min_pd(a.v, b.v)};
}
// a > b ? a : b, per lane.
inline Pair greaterOr(Pair a, Pair b) {
    return {_mm_max_pd(a.v, b.v)};
}
inline Mask operator>(Pair a, Pair b) {
    return {_mm_cmpgt_pd(a.v, b.v)};
}
inline Mask operator<(Pair a, Pair b) {
    return {_mm_cmplt_pd(a.v, b.v)};
}
inline Mask operator&(Mask a, Mask b) {
    return {_mm_and_pd(a.v, b.v)};
}
// LEFT_LANE set when the left lane's condition holds, RIGHT_LANE for the right lane.
inline int laneBits(Mask m) {
    return _mm_movemask_pd(m.v);
}
// m ? a : b, per lane.
inline Pair select(Mask m, Pair a, Pair b) {
    return {_mm_or_pd(_mm_and_pd(m.v, a.v), _mm_andnot_pd(m.v, b.v))};
}

#else

struct Pair {
    double left;
    double right;
};
struct Mask {
    bool left;
    bool right;
};

inline Pair pairOf(double left, double right) {
    return {left, right};
}
inline Pair splat(double value) {
    return {value, value};
}
inline Pair xsOf(const Point2& left, const Point2& right) {
    return {left.x, right.x};
}
inline Pair ysOf(const Point2& left, const Point2& right) {
    return {left.y, right.y};
}
inline void storePoints(Pair xs, Pair ys, Point2& left, Point2& right) {
    left = {xs.left, ys.left};
    right = {xs.right, ys.right};
}
inline void storeLanes(Pair a, double& left, double& right) {
    left = a.left;
    right = a.right;
}
inline void storeAdjacent(Pair a, double* at) {
    at[0] = a.left;
    at[1] = a.right;
}
inline Pair pairOfInts(int left, int right) {
    return {static_cast<double>(left), static_cast<double>(right)};
}
inline Pair leftLanes(Pair a, Pair b) {
    return {a.left, b.left};
}
inline Pair rightLanes(Pair a, Pair b) {
    return {a.right, b.right};
}
inline double leftLane(Pair a) {
    return a.left;
}
inline double rightLane(Pair a) {
    return a.right;
}

inline Pair operator+(Pair a, Pair b) {
    return {a.left + b.left, a.right + b.right};
}
inline Pair operator-(Pair a, Pair b) {
    return {a.left - b.left, a.right - b.right};
}
inline Pair operator*(Pair a, Pair b) {
    return {a.left * b.left, a.right * b.right};
}
inline Pair operator/(Pair a, Pair b) {
    return {a.left / b.left, a.right / b.right};
}
inline Pair sqrtOf(Pair a) {
    return {std::sqrt(a.left), std::sqrt(a.right)};
}
inline Pair absOf(Pair a) {
    return {std::fabs(a.left), std::fabs(a.right)};
}
inline Pair lessOr(Pair a, Pair b) {
    return {a.left < b.left ? a.left : b.left, a.right < b.right ? a.right : b.right};
}
inline Pair greaterOr(Pair a, Pair b) {
    return {a.left > b.left ? a.left : b.left, a.right > b.right ? a.right : b.right};
}
inline Mask operator>(Pair a, Pair b) {
    return {a.left > b.left, a.right > b.right};
}
inline Mask operator<(Pair a, Pair b) {
    return {a.left < b.left, a.right < b.right};
}
inline Mask operator&(Mask a, Mask b) {
    return {a.left && b.left, a.right && b.right};
}
inline int laneBits(Mask m) {
    return static_cast<int>(m.left) | static_cast<int>(m.right) << 1;
}
inline Pair select(Mask m, Pair a, Pair b) {
    return {m.left ? a.left : b.left, m.right ? a.right : b.right};
}

#endif

}  // namespace quillfen
