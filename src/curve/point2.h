// point2.h — a point (or vector) of the plane, with the algebra geometry needs.
//
// Scene units: origin at the window centre, y up, one unit per pixel for even
// window sizes. Plain record, no invariants. Every operation has one fixed evaluation
// order (x term first, written out below) and the project builds with
// -ffp-contract=off, so a formula written with these operators gives the same bits as
// the same formula written coordinate by coordinate.
#pragma once

#include <cmath>

namespace quillfen {

struct Point2 {
    double x;
    double y;

    friend constexpr bool operator==(const Point2&, const Point2&) = default;
};

constexpr Point2 operator+(Point2 a, Point2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Point2 operator-(Point2 a, Point2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Point2 operator-(Point2 a) {
    return {-a.x, -a.y};
}
constexpr Point2 operator*(Point2 a, double s) {
    return {a.x * s, a.y * s};
}
constexpr Point2 operator*(double s, Point2 a) {
    return {s * a.x, s * a.y};
}
constexpr Point2 operator/(Point2 a, double s) {
    return {a.x / s, a.y / s};
}

// a.x * b.x + a.y * b.y
constexpr double dot(Point2 a, Point2 b) {
    return a.x * b.x + a.y * b.y;
}

// a.x * b.y - a.y * b.x: positive when b lies counter-clockwise of a.
constexpr double cross(Point2 a, Point2 b) {
    return a.x * b.y - a.y * b.x;
}

// x^2 + y^2, the x term first.
constexpr double lengthSquared(Point2 a) {
    return a.x * a.x + a.y * a.y;
}

// sqrt(x^2 + y^2): not hypot, whose rounding differs and which is slower; within the
// coordinate bound (scene.h) the square never overflows.
inline double length(Point2 a) {
    return std::sqrt(lengthSquared(a));
}

// |a - b|, formed as sqrt(dx^2 + dy^2) with dx = a.x - b.x.
inline double distance(Point2 a, Point2 b) {
    return length(a - b);
}

}  // namespace quillfen
