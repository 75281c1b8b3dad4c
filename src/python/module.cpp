// The Python module `quillfen`: the C++ library's nearest points in Python's shape.
//
// A curve is anything NumPy reads as four points, shape (4, 2); a point anything it
// reads as two numbers. Every coordinate must be finite and within +-1e6; a value
// outside, a wrong shape, or an unknown bound raises ValueError in the programs' words,
// naming the argument. The answers are the library's own, to the bit. A Path is a whole
// SVG path, read and indexed once; its queries take points as above.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bindings/arrays.h"
#include "path/path.h"
#include "quillfen.h"

namespace py = pybind11;
using namespace quillfen;

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The shortest text that reads back as v (what Python's repr prints for a float).
std::string numberText(double v) {
    // std::to_chars with no format writes the shortest digits that read back to v exactly, so 0.1
    // prints as 0.1 and not as 0.10000000000000001. The text has no null terminator, so the string
    // is built from the range up to written.ptr.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
    return std::string(text, written.ptr);
}

// This is Python's spelling of a shape tuple. A (4, 2) array gives "(4, 2)" and a one-dimensional
// array of 3 gives "(3,)" with the trailing comma. A 0-dimensional scalar gives "()" because the
// loop never runs.
std::string shapeText(const py::array& a) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < a.ndim(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(a.shape(i));
    }
    return text + (a.ndim() == 1 ? ",)" : ")");
}

// It never returns, so callers can end an if with it and need no else. The message is the
// argument's name, then coordinateProblem's wording, then the value in the shortest form
// numberText gives.
[[noreturn]] void badCoordinate(const std::string& name, double v) {
    throw py::value_error(name + ": " + coordinateProblem(v) + ": " + numberText(v));
}

// `value` as a C-ordered array of doubles, as NumPy converts it (a list, a tuple, an
// array of another type); ValueError when it holds something other than numbers.
DoubleArray readArray(const py::object& value, const char* name) {
    // ensure converts through NumPy with forcecast, so a list, a tuple or an integer array becomes
    // a C-ordered double array. When conversion fails, it clears the Python error and yields a
    // null array, which the check turns into a ValueError naming the argument.
    DoubleArray a = DoubleArray::ensure(value);
    if (!a) throw py::value_error(std::string(name) + ": expected numbers");
    return a;
}

// The shape is checked before any value is read, so a (2, 4) array holding the same eight numbers
// is still refused. C order puts P0x, P0y, P1x, ... in turn in v, so a bad flat index maps back as
// bad / 2 for the point and bad % 2 for the coordinate: index 5 is reported as curve[2][1].
Cubic readCubic(const py::object& value) {
    const DoubleArray a = readArray(value, "curve");
    if (a.ndim() != 2 || a.shape(0) != 4 || a.shape(1) != 2)
        throw py::value_error("curve: expected four points, shape (4, 2), got shape " +
                              shapeText(a));
    const double* v = a.data();
    const std::size_t bad = firstBadCoordinate({v, 8});
    if (bad != NO_BAD_VALUE)
        badCoordinate("curve[" + std::to_string(bad / 2) + "][" + std::to_string(bad % 2) + "]",
                      v[bad]);
    return Cubic{{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}}};
}

// Only shape (2,) is taken. A (1, 2) array is refused with its shape even though it holds the same
// two numbers. A bad coordinate is named as, for example, q[0] or q[1].
Point2 readPoint(const py::object& value, const char* name) {
    const DoubleArray a = readArray(value, name);
    if (a.ndim() != 1 || a.shape(0) != 2)
        throw py::value_error(std::string(name) + ": expected a point, shape (2,), got shape " +
                              shapeText(a));
    const double* v = a.data();
    const std::size_t bad = firstBadCoordinate({v, 2});
    if (bad != NO_BAD_VALUE)
        badCoordinate(std::string(name) + "[" + std::to_string(bad) + "]", v[bad]);
    return {v[0], v[1]};
}

// Queries of shape (N, 2), every coordinate within the bound.
DoubleArray readQueries(const py::object& value) {
    // Any row count N is accepted, including 0, since only the second dimension is tested.
    // a.size() is 2N doubles, and a bad flat index is mapped back to row and column as in
    // readCubic.
    DoubleArray a = readArray(value, "queries");
    if (a.ndim() != 2 || a.shape(1) != 2)
        throw py::value_error("queries: expected points, shape (N, 2), got shape " + shapeText(a));
    const std::size_t bad = firstBadCoordinate({a.data(), static_cast<std::size_t>(a.size())});
    if (bad != NO_BAD_VALUE)
        badCoordinate("queries[" + std::to_string(bad / 2) + "][" + std::to_string(bad % 2) + "]",
                      a.data()[bad]);
    return a;
}

// This backs Path's constructor. readPath reports failure through a non-empty error string rather
// than by throwing, so that text is raised as a ValueError under the argument name d. On success
// the path is moved out of the result.
Path readPathArgument(const std::string& d) {
    PathFromData read = readPath(d);
    if (!read.error.empty()) throw py::value_error("d: " + read.error);
    return std::move(read.path);
}

// A finite distance from 0 up.
double readRadius(double radius) {
    // The test is written as !(radius >= 0.0) so that NaN, for which every comparison is false, is
    // refused along with negatives; isfinite then refuses +inf. -0.0 compares equal to 0 and
    // passes.
    if (!(radius >= 0.0) || !std::isfinite(radius))
        throw py::value_error("radius: expected a distance (a finite number from 0 up), got " +
                              numberText(radius));
    return radius;
}

// The match is exact and case-sensitive, so anything else, such as 'Box', is refused with the text
// quoted back.
Bound readBound(const std::string& bound) {
    if (bound == "capsule") return Bound::Capsule;
    if (bound == "box") return Bound::Box;
    throw py::value_error("bound: expected 'capsule' or 'box', got '" + bound + "'");
}

}  // namespace

PYBIND11_MODULE(quillfen, m) {
    m.doc() =
        "The exact nearest point of cubic Bezier curves, from the Quillfen C++ library.\n\n"
        "A curve is four control points, shape (4, 2); a point two numbers. Every\n"
        "coordinate must be finite and within +-1e6.";

    // The namedtuple classes are made once, at import, and captured by value in the functions
    // below, so each call only builds an instance. __module__ is set so that the classes name
    // quillfen as their home rather than what namedtuple inferred.
    const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
    const py::object nearestType = namedtuple("NearestPoint", "x y t distance");
    nearestType.attr("__doc__") =
        "The exact nearest point: x, y, its parameter t in [0, 1], and its distance from q.";
    nearestType.attr("__module__") = "quillfen";
    m.attr("NearestPoint") = nearestType;

    const py::object searchType =
        namedtuple("SearchResult", "found x y t distance expansions discarded retired max_queue");
    searchType.attr("__doc__") =
        "What the table search found (x, y, t, distance: None when not found) and what it "
        "cost: pieces split (expansions), discarded at once, retired, the largest queue.";
    searchType.attr("__module__") = "quillfen";
    m.attr("SearchResult") = searchType;

    m.def(
        "nearest_point",
        [nearestType](const py::object& curve, const py::object& q) {
            const Cubic cubic = readCubic(curve);
            // readCubic has already run on the line above, so a bad curve is reported before a bad
            // q.
            const NearestPoint near = nearestPoint(cubic, readPoint(q, "q"));
            return nearestType(near.point.x, near.point.y, near.t, near.distance);
        },
        py::arg("curve"), py::arg("q"),
        "The exact point of `curve` nearest to q, a NearestPoint(x, y, t, distance); ties go "
        "to the smallest t.");

    m.def(
        "nearest_points",
        [](const py::object& curve, const py::object& queries) {
            const Cubic cubic = readCubic(curve);
            const DoubleArray q = readQueries(queries);
            const auto n = static_cast<py::ssize_t>(q.shape(0));
            // The result arrays are allocated while the GIL is still held. NearestArrays then
            // takes raw pointers: t; x at point's start; y one double later; a stride of 2; and
            // distance. So answer i lands in row i of the (N, 2) point array.
            py::array_t<double> t(n), point({n, py::ssize_t{2}}), distance(n);
            const NearestArrays out{t.mutable_data(), point.mutable_data(),
                                    point.mutable_data() + 1, 2, distance.mutable_data()};
            {
                // The GIL is released only around the batch call, which works on raw buffers
                // alone. q and the three result arrays stay referenced by this frame while other
                // Python threads run.
                py::gil_scoped_release release;
                nearestPointsInto(cubic, {q.data(), 2 * static_cast<std::size_t>(n)}, out);
            }
            py::dict result;
            result["t"] = t;
            result["point"] = point;
            result["distance"] = distance;
            return result;
        },
        py::arg("curve"), py::arg("queries"),
        "The exact point of `curve` nearest to each query, `queries` of shape (N, 2), by the "
        "library's batch solver (other threads run meanwhile): a dict of arrays, t (N,), "
        "point (N, 2), distance (N,); each answer equals nearest_point's for the same query.");

    // For the benchmark (bench/python): the C++ batch call itself on the same queries,
    // the queries converted and the answers' room made before timing. Returns each
    // repeat's seconds and the answers, as nearest_points lays them out.
    m.def(
        "_time_cpp_nearest_points",
        [](const py::object& curve, const py::object& queries, int repeats) {
            const Cubic cubic = readCubic(curve);
            const DoubleArray q = readQueries(queries);
            const auto n = static_cast<std::size_t>(q.shape(0));
            // The queries are copied into Point2 values before the timed loop, so converting from
            // NumPy's layout is not part of any measured time.
            std::vector<Point2> points(n);
            for (std::size_t i = 0; i < n; ++i) points[i] = {q.data()[2 * i], q.data()[2 * i + 1]};
            std::vector<NearestPoint> answers(n);
            std::vector<double> seconds;
            {
                py::gil_scoped_release release;
                // Each repeat times prepareCubic together with nearestPoints, so preparation is
                // counted once per repeat. With repeats of 0 or less, seconds stays empty and
                // answers keeps the values it was constructed with.
                for (int r = 0; r < repeats; ++r) {
                    const auto start = std::chrono::steady_clock::now();
                    const PreparedCubic prepared = prepareCubic(cubic);
                    nearestPoints(prepared, points, answers);
                    seconds.push_back(
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count());
                }
            }
            const auto size = static_cast<py::ssize_t>(n);
            py::array_t<double> t(size), point({size, py::ssize_t{2}}), distance(size);
            // Once the GIL is back, the answers are copied into fresh arrays laid out as
            // nearest_points returns them, with row i of point holding x then y. They are returned
            // beside the list of seconds.
            for (std::size_t i = 0; i < n; ++i) {
                t.mutable_data()[i] = answers[i].t;
                point.mutable_data()[2 * i] = answers[i].point.x;
                point.mutable_data()[2 * i + 1] = answers[i].point.y;
                distance.mutable_data()[i] = answers[i].distance;
            }
            py::dict result;
            result["t"] = t;
            result["point"] = point;
            result["distance"] = distance;
            return py::make_tuple(seconds, result);
        },
        py::arg("curve"), py::arg("queries"), py::arg("repeats") = 1);

    m.def(
        "search_nearest",
        [searchType](const py::object& curve, const py::object& q, const std::string& bound) {
            const Cubic cubic = readCubic(curve);
            const Point2 point = readPoint(q, "q");
            // The arguments are checked in the order curve, q, bound, so when several are bad, the
            // first of these is the one named.
            const SearchResult r = searchNearest(cubic, point, readBound(bound));
            const py::object none = py::none();
            // When nothing was found, the position fields are None, but the cost figures are still
            // returned, so a caller can see how much work the search did.
            if (!r.found)
                return searchType(false, none, none, none, none, r.expansions, r.discarded,
                                  r.retired, r.maxQueue);
            return searchType(true, r.point.x, r.point.y, r.t, r.distance, r.expansions,
                              r.discarded, r.retired, r.maxQueue);
        },
        py::arg("curve"), py::arg("q"), py::arg("bound") = "capsule",
        "Quillfen's best-first table search over the curve sampled at t = k/1024 (the "
        "viewer's), with 'capsule' or 'box' bounds: a SearchResult.");

    const py::object pathNearestType =
        namedtuple("PathNearestPoint", "segment command t x y distance");
    pathNearestType.attr("__doc__") =
        "The nearest point of a path: the segment and the path-data command it came from "
        "(both counted from 0), its parameter t in [0, 1] within the segment (for an arc, "
        "the fraction of its sweep), x, y, and its distance from q.";
    pathNearestType.attr("__module__") = "quillfen";
    m.attr("PathNearestPoint") = pathNearestType;
    // This is shared by the three Path methods below. Its field order is segment, command, t, x,
    // y, distance, unlike NearestPoint's x, y, t, distance.
    const auto pathNearest = [pathNearestType](const PathNearest& near) {
        return pathNearestType(near.segment, near.command, near.t, near.point.x, near.point.y,
                               near.distance);
    };

    // py::init with a factory means readPathArgument returns the Path by value and pybind11 moves
    // it into the new object. Every later query reuses that Path.
    py::class_<Path>(m, "Path",
                     "A whole path read from SVG path data (the d attribute: lines, quadratic "
                     "and cubic curves, elliptical arcs), indexed once for its queries. "
                     "Segments and commands count from 0 in the order of the data.")
        .def(py::init(&readPathArgument), py::arg("d"),
             "Reads `d`; bad data raises ValueError with the reader's message "
             "(d: byte N: expected ...).")
        .def(
            "nearest_point",
            [pathNearest](const Path& path, const py::object& q) {
                return pathNearest(nearestPoint(path, readPoint(q, "q")));
            },
            py::arg("q"),
            "The exact point of the path nearest to q, a PathNearestPoint(segment, command, t, "
            "x, y, distance); ties go to the lowest segment, then the smallest t.")
        .def(
            "nearest_points",
            [](const Path& path, const py::object& queries) {
                const DoubleArray q = readQueries(queries);
                const auto n = static_cast<py::ssize_t>(q.shape(0));
                py::array_t<double> t(n), point({n, py::ssize_t{2}}), distance(n);
                // segment and command are int32 arrays, passed to the batch call as extra output
                // pointers beside the NearestArrays layout it shares with the other outputs.
                py::array_t<std::int32_t> segment(n), command(n);
                const NearestArrays out{t.mutable_data(), point.mutable_data(),
                                        point.mutable_data() + 1, 2, distance.mutable_data()};
                {
                    py::gil_scoped_release release;
                    nearestPointsInto(path, {q.data(), 2 * static_cast<std::size_t>(n)}, out,
                                      segment.mutable_data(), command.mutable_data());
                }
                py::dict result;
                result["t"] = t;
                result["point"] = point;
                result["distance"] = distance;
                result["segment"] = segment;
                result["command"] = command;
                return result;
            },
            py::arg("queries"),
            "The nearest point of the path to each query, `queries` of shape (N, 2), other "
            "threads running meanwhile: a dict of arrays t (N,), point (N, 2), distance (N,), "
            "segment (N,) and command (N,); each answer equals nearest_point's.")
        .def(
            "points_within",
            [pathNearest](const Path& path, const py::object& q, double radius) {
                const Point2 point = readPoint(q, "q");
                // The vector gets one slot per segment. pointsWithin returns how many hits it
                // wrote, and resize drops the unused tail before conversion. q is validated before
                // radius.
                std::vector<PathNearest> hits(path.segments().size());
                hits.resize(pointsWithin(path, point, readRadius(radius), hits));
                py::list result;
                for (const PathNearest& hit : hits) result.append(pathNearest(hit));
                return result;
            },
            py::arg("q"), py::arg("radius"),
            "Every segment whose nearest point lies within `radius` (a finite distance from 0 "
            "up) of q, as PathNearestPoints, nearest first, then by segment.");
}
