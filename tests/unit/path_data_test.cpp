// path_data_test.cpp — SVG path data into segments: the grammar, command numbering,
// the coordinate bound, arcs' endpoint-to-centre conversion and the error messages.
#include "path/path_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace quillfen;

namespace {

// The command number counts coordinate groups from 0, so a moveto is 0 and each implicit repeat
// gets its own number. Lines list 2 points, quadratics 3 and cubics 4.
struct Expected {
    SegmentKind kind;
    int command;
    std::vector<double> points;  // x, y of the segment's stored points, in order
};

struct ReadCase {
    const char* name;
    const char* data;
    int commands;
    std::vector<Expected> segments;
};

// Lets gtest print the case name in failure output rather than a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class PathDataReads : public ::testing::TestWithParam<ReadCase> {};

// Each case must read without error, and must match the command count, the segment count, and each
// segment's kind, command number and points exactly.
TEST_P(PathDataReads, IntoTheseSegments) {
    const ReadCase& c = GetParam();
    const PathData read = readPathData(c.data);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.commandCount, c.commands);
    ASSERT_EQ(read.segments.size(), c.segments.size());
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
        const Segment& s = read.segments[i];
        const Expected& e = c.segments[i];
        EXPECT_EQ(s.kind, e.kind) << "segment " << i;
        EXPECT_EQ(s.command, e.command) << "segment " << i;
        for (std::size_t k = 0; k + 1 < e.points.size(); k += 2) {
            EXPECT_EQ(s.p[k / 2].x, e.points[k]) << "segment " << i << " point " << k / 2;
            EXPECT_EQ(s.p[k / 2].y, e.points[k + 1]) << "segment " << i << " point " << k / 2;
        }
    }
}

constexpr SegmentKind L = SegmentKind::Line;
constexpr SegmentKind Q = SegmentKind::Quadratic;
constexpr SegmentKind C = SegmentKind::Cubic;

// Worked cases. In "m1 2 3 4", the repeat is relative to (1, 2), giving (4, 6). In "M1.5.5-.5e-3",
// a second point or a sign starts a new number. S reflects (3, 2) about (4, 0) to (5, -2); after
// an L, s takes the current point (9, 0) as its first control. T reflects (1, 1) about (2, 0) to
// (3, -1), then its repeat gives (5, 1). A zero radius draws a line, and an arc back to the same
// point adds a command but no segment.
INSTANTIATE_TEST_SUITE_P(
    Grammar, PathDataReads,
    ::testing::Values(
        ReadCase{"moveto_alone", "M 1 2", 1, {}},
        ReadCase{"implicit_lineto_after_moveto",
                 "M1 2 3 4 5 6",
                 3,
                 {{L, 1, {1, 2, 3, 4}}, {L, 2, {3, 4, 5, 6}}}},
        ReadCase{
            "relative_moveto_repeats_as_relative_lineto", "m1 2 3 4", 2, {{L, 1, {1, 2, 4, 6}}}},
        ReadCase{
            "numbers_without_separators", "M1.5.5-.5e-3 1", 2, {{L, 1, {1.5, 0.5, -0.0005, 1}}}},
        ReadCase{"signs_exponents_and_commas", "M +1,-2e1 L 3E+0 , 4", 2, {{L, 1, {1, -20, 3, 4}}}},
        ReadCase{"horizontal_and_vertical",
                 "M1 1 H 5 v 2 h-1 V 0",
                 5,
                 {{L, 1, {1, 1, 5, 1}},
                  {L, 2, {5, 1, 5, 3}},
                  {L, 3, {5, 3, 4, 3}},
                  {L, 4, {4, 3, 4, 0}}}},
        ReadCase{"close_makes_a_line_only_across_a_gap",
                 "M0 0 L 4 0 Z M 1 1 L 1 1 z",
                 6,
                 {{L, 1, {0, 0, 4, 0}}, {L, 2, {4, 0, 0, 0}}, {L, 4, {1, 1, 1, 1}}}},
        ReadCase{"after_close_relative_from_the_subpath_start",
                 "M 10 10 l 5 0 z l 0 5",
                 4,
                 {{L, 1, {10, 10, 15, 10}}, {L, 2, {15, 10, 10, 10}}, {L, 3, {10, 10, 10, 15}}}},
        ReadCase{"smooth_cubic_reflects_only_after_a_cubic",
                 "M0 0 C 1 2 3 2 4 0 S 7 -2 8 0 L 9 0 s 1 1 2 0",
                 5,
                 {{C, 1, {0, 0, 1, 2, 3, 2, 4, 0}},
                  {C, 2, {4, 0, 5, -2, 7, -2, 8, 0}},
                  {L, 3, {8, 0, 9, 0}},
                  {C, 4, {9, 0, 9, 0, 10, 1, 11, 0}}}},
        ReadCase{
            "smooth_quadratic_reflects_through_repeats",
            "M0 0 Q 1 1 2 0 T 4 0 6 0",
            4,
            {{Q, 1, {0, 0, 1, 1, 2, 0}}, {Q, 2, {2, 0, 3, -1, 4, 0}}, {Q, 3, {4, 0, 5, 1, 6, 0}}}},
        ReadCase{"quadratic_reflection_not_after_a_cubic",
                 "M0 0 C 1 1 2 1 3 0 T 5 0",
                 3,
                 {{C, 1, {0, 0, 1, 1, 2, 1, 3, 0}}, {Q, 2, {3, 0, 3, 0, 5, 0}}}},
        ReadCase{"zero_radius_arc_is_a_line_same_ends_nothing",
                 "M0 0 A 0 5 0 0 1 3 4 A 5 5 0 0 1 3 4",
                 3,
                 {{L, 1, {0, 0, 3, 4}}}},
        ReadCase{"blanks_of_every_kind", " \t\r\n\fM 1 2\n\fL 3 4 \t", 2, {{L, 1, {1, 2, 3, 4}}}}));

// Arc flags need no separator: a1 1 0 00 1 1 is rx 1, ry 1, rotation 0, flags 0 and
// 0, end (1, 1): a quarter of the unit circle centred on (1, 0) or (0, 1).
TEST(PathDataArcs, FlagsWithoutSeparatorsAndTheFourChoices) {
    // Each choice gives the large-arc and sweep flags with the expected centre and signed sweep.
    // Flags 0 and 0 give centre (1, 0) and -pi/2, while flags 1 and 1 give the same centre the
    // long way round, +3pi/2.
    struct Choice {
        const char* data;
        Point2 centre;
        double sweep;
    };
    const double quarter = std::numbers::pi / 2;
    for (const Choice& c : {Choice{"M0 0 a1 1 0 00 1 1", {1, 0}, -quarter},
                            Choice{"M0 0 a1 1 0 01 1 1", {0, 1}, quarter},
                            Choice{"M0 0 a1,1,0,1,0,1,1", {0, 1}, -3 * quarter},
                            Choice{"M0 0 A1 1 0 1 1 1 1", {1, 0}, 3 * quarter}}) {
        const PathData read = readPathData(c.data);
        ASSERT_EQ(read.error, "") << c.data;
        ASSERT_EQ(read.segments.size(), 1u) << c.data;
        const EllipticalArc& arc = read.segments[0].arc;
        EXPECT_NEAR(arc.centre.x, c.centre.x, 1e-15) << c.data;
        EXPECT_NEAR(arc.centre.y, c.centre.y, 1e-15) << c.data;
        EXPECT_NEAR(arc.sweep, c.sweep, 1e-15) << c.data;
        EXPECT_EQ(arc.rx, 1.0);
        // Both ends are recomputed from theta1 and the sweep, so the converted arc must run from
        // (0, 0) to (1, 1).
        const Point2 start = arcPoint(arc, arc.theta1);
        const Point2 end = arcPoint(arc, arc.theta1 + arc.sweep);
        EXPECT_NEAR(start.x, 0.0, 1e-15);
        EXPECT_NEAR(start.y, 0.0, 1e-15);
        EXPECT_NEAR(end.x, 1.0, 1e-15);
        EXPECT_NEAR(end.y, 1.0, 1e-15);
    }
}

// The half chord is 5 along x, so (5/1)^2 + (0/2)^2 = 25 > 1. Both radii grow by sqrt(25) = 5, to
// 5 and 10, and the centre falls on the chord midpoint (5, 0). A rotation of 450 degrees acts as
// 90, so cos is 0 and sin is 1.
TEST(PathDataArcs, RadiiTooSmallAreScaledUpRotationAndNegativeRadiiAsRenderersDo) {
    // Radii 1 and 2 cannot span 10 units: scaled to a half ellipse through both ends.
    const PathData small = readPathData("M0 0 A 1 2 0 0 1 10 0");
    ASSERT_EQ(small.error, "");
    const EllipticalArc& a = small.segments[0].arc;
    EXPECT_NEAR(a.rx, 5.0, 1e-12);
    EXPECT_NEAR(a.ry, 10.0, 1e-12);
    EXPECT_NEAR(a.centre.x, 5.0, 1e-12);
    EXPECT_NEAR(a.centre.y, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(a.sweep), std::numbers::pi, 1e-12);
    // A rotated ellipse: 90 degrees swaps the axes' roles; |-3| is 3.
    const PathData rotated = readPathData("M 0 0 A -3 1 450 0 1 0 6");
    ASSERT_EQ(rotated.error, "");
    const EllipticalArc& r = rotated.segments[0].arc;
    EXPECT_EQ(r.rx, 3.0);
    EXPECT_NEAR(r.cosPhi, 0.0, 1e-15);
    EXPECT_NEAR(r.sinPhi, 1.0, 1e-15);
    EXPECT_NEAR(r.centre.x, 0.0, 1e-12);
    EXPECT_NEAR(r.centre.y, 3.0, 1e-12);
}

// The offset is the byte where reading stopped, and it is checked both as errorOffset and inside
// the message.
struct ErrorCase {
    const char* name;
    const char* data;
    std::size_t offset;
    const char* message;  // the whole message after "byte N: "
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class PathDataRefuses : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PathDataRefuses, NamingTheByteAndWhatWasExpected) {
    const ErrorCase& c = GetParam();
    const PathData read = readPathData(c.data);
    EXPECT_EQ(read.errorOffset, c.offset);
    EXPECT_EQ(read.error, "byte " + std::to_string(c.offset) + ": " + c.message);
}

// Offsets traced: "M 1,,2" stops at the second comma (4), and "M 1e 2" at the blank after e (4). A
// missing number reports the end of the data (9). Points beyond the bound report the first number
// of the pair: 999999 + 2 fails at 13. The reflection of (-999999, 0) about (999999, 0) is x
// 2999997, so it fails at the S's first number (33). The large arc from x 999990 bulges past 1e6
// though both ends are inside. 1e400 overflows into a bound error, while "nan" is no number.
INSTANTIATE_TEST_SUITE_P(
    Errors, PathDataRefuses,
    ::testing::Values(
        ErrorCase{"empty", "", 0, "expected a moveto (M or m); the path data is empty"},
        ErrorCase{"blank", " \n ", 3, "expected a moveto (M or m); the path data is empty"},
        ErrorCase{"no_moveto_first", " L 1 2", 1, "expected a moveto (M or m) at the start"},
        ErrorCase{"unknown_letter", "M 1 2 X 3", 6,
                  "expected a command letter (M L H V C S Q T A Z, or lower case)"},
        ErrorCase{"missing_coordinate", "M 1 2 L 3", 9, "expected a number"},
        ErrorCase{"trailing_comma", "M 1 2,", 6, "expected a number"},
        ErrorCase{"comma_after_letter", "M,1 2", 1, "expected a number"},
        ErrorCase{"two_commas", "M 1,,2", 4, "expected a number"},
        ErrorCase{"bare_sign", "M 1 - 2", 4, "expected a number"},
        ErrorCase{"exponent_without_digits", "M 1e 2", 4, "expected the digits of an exponent"},
        ErrorCase{"number_after_close", "M 1 2 Z 3 4", 8,
                  "expected a command letter (M L H V C S Q T A Z, or lower case)"},
        ErrorCase{"flag_not_0_or_1", "M0 0 a1 1 0 2 1 1 1", 12, "expected a flag (0 or 1)"},
        ErrorCase{"point_beyond_bound", "M 0 0 L 1000000.5 0", 8,
                  "the point lies beyond the coordinate bound (1e6)"},
        ErrorCase{"relative_move_beyond_bound", "M 999999 0 l 2 0", 13,
                  "the point lies beyond the coordinate bound (1e6)"},
        ErrorCase{"reflected_control_beyond_bound", "M 0 0 C 0 0 -999999 0 999999 0 S 0 0 1 1", 33,
                  "the reflected control point lies beyond the coordinate bound (1e6)"},
        ErrorCase{"arc_bulge_beyond_bound", "M 999990 0 A 20 20 0 1 1 999990 1", 13,
                  "the arc lies beyond the coordinate bound (1e6)"},
        ErrorCase{"huge_number", "M 1e400 0", 2,
                  "the point lies beyond the coordinate bound (1e6)"},
        ErrorCase{"nan_is_no_number", "M nan 0", 2, "expected a number"}));

// Underflow is no error: 1e-400 reads as 0 and -1e-400 as negative zero, while subnormals such as
// 1e-310 and -4.9e-324 are kept exactly.
TEST(PathDataNumbers, TooSmallForADoubleReadsAsRoundingGives) {
    const PathData read = readPathData("M 1e-400 -1e-400 L 1e-310 -4.9e-324");
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.segments[0].p[0].x, 0.0);
    EXPECT_TRUE(std::signbit(read.segments[0].p[0].y));
    EXPECT_EQ(read.segments[0].p[1].x, 1e-310);
    EXPECT_EQ(read.segments[0].p[1].y, -4.9e-324);
}

}  // namespace
