// path_data.h — SVG path data (the `d` attribute) read into segments.
//
// The whole grammar: moveto M m, lineto L l H h V v, cubics C c S s, quadratics Q q T t,
// elliptical arcs A a, closepath Z z; a command's arguments may repeat without the
// letter (after M and m they are linetos); numbers as SVG writes them: an optional sign,
// digits with an optional fraction, or a fraction alone, and an optional exponent
// (`1.5.5` is 1.5 then .5, `-.5e-3`, `1-2` is 1 then -2), read by std::from_chars (by
// strtod in the browser build, whose C library has no locale) whatever the locale; a
// value too small for a double reads as rounding gives (a subnormal, or a signed zero).
// Separators are whitespace (space, tab, line feed, form feed, carriage return) and at
// most one comma between two numbers; arc flags are the single characters 0 and 1 and
// need no separator (`a1 1 0 00 1 1`). The data must start with a moveto. Arc radii are
// taken by their magnitude, as SVG renderers do.
//
// Commands are counted from 0: every letter is one command, and so is every implicit
// repetition of one; every Z counts too, and makes a line back to the subpath's start
// when the current point is elsewhere. A moveto, and an arc whose ends coincide, make
// no segment (SVG draws nothing for them); a line or curve of zero length is kept.
//
// Arcs: the SVG implementation notes' endpoint-to-centre conversion, in double
// precision, with the radii divided out (x1'/rx, y1'/ry) so no square over- or
// underflows: radii too small to reach from one end to the other are scaled up until
// they just do, a zero radius makes a line. The segment is that ellipse's arc
// (segment.h), answered exactly against it, t the fraction of its sweep.
//
// Coordinate bound: every absolute point the data implies — each end and control
// point after relative offsets are added, every reflected control point of S, s, T, t,
// and every arc's extent and radii — must lie within +-COORDINATE_BOUND.
//
// Errors: nothing is guessed. The first problem ends the reading with
// "byte N: expected ..." (N counting from 0), or "... lies beyond the coordinate bound";
// empty data (or blanks only) is an error. Only the result's vector and message allocate.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "segment.h"

namespace quillfen {

struct PathData {
    std::vector<Segment> segments;
    int commandCount = 0;
    std::string error;            // empty when the data was read whole
    std::size_t errorOffset = 0;  // byte the error names
};

PathData readPathData(std::string_view text);

// The SVG endpoint form of an arc from `from` to `to`: what it makes.
enum class EndpointArcKind { None, Line, Arc };
struct EndpointArc {
    EndpointArcKind kind;
    EllipticalArc arc;  // Arc only
};
EndpointArc arcFromEndpoints(Point2 from, double rx, double ry, double rotationDegrees,
                             bool largeArc, bool sweep, Point2 to);

}  // namespace quillfen
