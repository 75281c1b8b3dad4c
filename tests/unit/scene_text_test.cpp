/*
 * Tests the reader of a scene line, which takes ten decimal numbers separated by commas,
 * whitespace or both; sceneFromNumbers then makes each pair of numbers a point, the first pair P0
 * and the last the query. Good lines must give each number as the nearest double, while bad lines
 * must give only the first problem, quoting the offending token. isSkippedLine decides which lines
 * are not scenes at all.
 */
#include "curve/scene_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "interact/scene.h"

using namespace quillfen;

namespace {

struct GoodLine {
    const char* text;
    Point2 first;  // P0
    Point2 query;  // Q
};

TEST(SceneLine, ReadsTenNumbersWithAnyMixOfSeparators) {
    // Separators may mix, repeat and surround the numbers, and a trailing carriage return is
    // ignored. A number may start or end with its decimal point and carry an exponent in either
    // case.
    const GoodLine cases[] = {
        {"1,2,3,4,5,6,7,8,9,10", {1, 2}, {9, 10}},
        {"1 2 3 4 5 6 7 8 9 10", {1, 2}, {9, 10}},
        {"  1, 2 ,3\t4,\t5 6 , 7 8 9 10  ", {1, 2}, {9, 10}},
        {"1,2,3,4,5,6,7,8,9,10\r", {1, 2}, {9, 10}},
        {"-0.5,2.5e2,3,4,5,6,7,8,-1e6,1e6", {-0.5, 250}, {-1e6, 1e6}},
        {".5,1.,3,4,5,6,7,8,9,1E3", {0.5, 1}, {9, 1000}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        const SceneNumbers parsed = parseSceneNumbers(c.text);
        ASSERT_EQ(parsed.error, "");
        const Scene scene = sceneFromNumbers(parsed.numbers);
        EXPECT_EQ(scene.points[0].x, c.first.x);
        EXPECT_EQ(scene.points[0].y, c.first.y);
        // The middle numbers are the same in every case, so points[1].x is the third number, 3,
        // and points[3].y the eighth, 8.
        EXPECT_EQ(scene.points[1].x, 3.0);
        EXPECT_EQ(scene.points[3].y, 8.0);
        EXPECT_EQ(queryPoint(scene).x, c.query.x);
        EXPECT_EQ(queryPoint(scene).y, c.query.y);
    }
}

struct BadLine {
    const char* text;
    const char* error;
};

TEST(SceneLine, NamesTheFirstProblemOfABadLine) {
    // Tokens are judged whole, so '10abc' and '10;' fail rather than reading as 10. A leading plus
    // is refused, though '1e+2' below shows an exponent may carry one. Words such as inf and
    // Infinity are not finite, but a decimal that overflows, however huge its exponent, is
    // reported against the 1e6 bound.
    const BadLine cases[] = {
        {"", "expected 10 numbers, found 0"},
        {"1,2,3,4,5,6,7,8,9", "expected 10 numbers, found 9"},
        {"1 2 3 4 5 6 7 8 9 10 11", "expected 10 numbers, found 11"},
        {"1,2,3,4,5,6,7,8,9,x", "not a number: 'x'"},
        {"1,2,3,4,5,6,7,8,9,10abc", "not a number: '10abc'"},
        {"1,2,3,4,5,6,7,8,9,10;", "not a number: '10;'"},
        {"+1,2,3,4,5,6,7,8,9,10", "not a number: '+1'"},
        {"0x10,2,3,4,5,6,7,8,9,10", "not a number: '0x10'"},
        {"1,2,3,4,-,6,7,8,9,10", "not a number: '-'"},
        {"1,2,3,4,5,6,7,8,9,inf", "not finite: 'inf'"},
        {"nan,2,3,4,5,6,7,8,9,10", "not finite: 'nan'"},
        {"1,2,3,4,5,6,7,8,9,1e400", "beyond the coordinate bound of 1e6: '1e400'"},
        {"1,2,3,4,5,6,7,8,9,-1e99999999999",
         "beyond the coordinate bound of 1e6: '-1e99999999999'"},
        {"1,2,3,4,5,6,7,8,9,Infinity", "not finite: 'Infinity'"},
        {"1,2,3,4,5,6,7,8,9,1e", "not a number: '1e'"},
        {"1,2,3,4,5,6,7,8,9,.", "not a number: '.'"},
        {"1,2,3,4,5,6,7,8,9,1e+-5", "not a number: '1e+-5'"},
        {"1,2,3,4,5,6,7,8,9,1000000.0001", "beyond the coordinate bound of 1e6: '1000000.0001'"},
        {"-2e6,2,3,4,5,6,7,8,9,10", "beyond the coordinate bound of 1e6: '-2e6'"},
        {"1,,2,3,4,5,6,7,8,9,10", "missing number before ','"},
        {",1,2,3,4,5,6,7,8,9,10", "missing number before ','"},
        {"1,2,3,4,5,6,7,8,9,10,", "missing number after ','"},
        {"1,2,3,4,5,6,7,8,9,10 , ", "missing number after ','"},
        // Bad tokens are shown cut short, with bytes outside printable ASCII escaped.
        {"1,2,3,4,5,6,7,8,9,\x01x\xff\\", "not a number: '\\x01x\\xff\\\\'"},
        {"\xef\xbb\xbf"
         "1,2,3,4,5,6,7,8,9,10",
         "not a number: '\\xef\\xbb\\xbf1'"},
        {"1,2,3,4,5,6,7,8,9,abcdefghijabcdefghijabcdefghijabcdefghij",
         "not a number: 'abcdefghijabcdefghijabcdefghijab...'"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseSceneNumbers(c.text).error, c.error);
    }
}

// Too small for a double is rounding like any other: the nearest double, a subnormal
// or a zero that keeps its sign.
TEST(SceneLine, NumbersTooSmallForADoubleReadAsTheNearestDouble) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1e-310", 1e-310},     {"1e-400", 0.0},        {"-1e-400", -0.0},
        {"0.0000e-99999", 0.0}, {"4.9e-324", 4.9e-324}, {"1e+2", 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SceneNumbers parsed = parseSceneNumbers(std::string("1 2 3 4 5 6 7 8 9 ") + c.text);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.numbers[9], c.value);
        // == cannot tell -0.0 from 0.0, so the sign is checked on its own; '-1e-400' must read as
        // -0.0.
        EXPECT_EQ(std::signbit(parsed.numbers[9]), std::signbit(c.value));
    }
}

// Numbers hard to round, each read as the nearest double, ties to even, exactly as a
// correctly rounding reader does: the fixture's bits come from Python's float()
// (hard_decimals.py writes it). Halfway between neighbouring doubles, a hair either
// side, among the subnormals and across their boundary, hundreds of digits long.
TEST(SceneLine, HardToRoundNumbersReadAsTheNearestDouble) {
    std::ifstream in(QUILLFEN_UNIT_DATA_DIR "/hard_decimals.txt");
    ASSERT_TRUE(in) << "hard_decimals.txt";
    std::string line;
    int read = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Each data line is the expected bit pattern in hexadecimal, one space, then the decimal
        // text; empty lines and lines starting with # are skipped.
        const std::size_t space = line.find(' ');
        const std::uint64_t expected = std::stoull(line.substr(0, space), nullptr, 16);
        const std::string text = line.substr(space + 1);
        SCOPED_TRACE(text);
        // The hard number is read first and padded with nine zeros, so only its own rounding is
        // under test. Bits are compared, not values, so even the last bit must match.
        const SceneNumbers parsed = parseSceneNumbers(text + ",0,0,0,0,0,0,0,0,0");
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed.numbers[0]), expected);
        ++read;
    }
    EXPECT_GT(read, 0);
}

// A line is skipped only when it is blank or its first non-blank character is #. A # after a
// number does not make a comment, and a lone comma is not blank.
TEST(SceneLine, SkipsOnlyBlankAndCommentLines) {
    EXPECT_TRUE(isSkippedLine(""));
    EXPECT_TRUE(isSkippedLine(" \t\r"));
    EXPECT_TRUE(isSkippedLine("# a comment"));
    EXPECT_TRUE(isSkippedLine("   #1,2,3"));
    EXPECT_FALSE(isSkippedLine("1 # not a comment"));
    EXPECT_FALSE(isSkippedLine(","));
}

}  // namespace
