// The option grammar both programs share, on a table like theirs, and the viewer's
// -geometry.
#include "cmdline/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cmdline/scene_options.h"
#include "cmdline/window_geometry.h"

using namespace quillfen;

namespace {

// Each program's own option ids start at FIRST_PROGRAM_OPTION, after the ids of the shared options
// such as OPTION_BOX.
constexpr int OPTION_SVG = FIRST_PROGRAM_OPTION;
constexpr int OPTION_GEOMETRY = FIRST_PROGRAM_OPTION + 1;
constexpr int OPTION_TOLERANCE = FIRST_PROGRAM_OPTION + 2;

// The table mixes shared rules (pointsOption, HELP_OPTION, VERSION_OPTION) with this program's
// own. --tol is the one rule with its extra fields set and the only one whose value is optional:
// help shows it as [=TOL], and a value is taken only after '='.
constexpr OptionRule TABLE[] = {
    pointsOption("the scene"),
    {OPTION_BOX, "--box", nullptr, "rounded boxes"},
    {OPTION_SVG, "--svg", "FILE", "write the SVG"},
    {OPTION_GEOMETRY, "-geometry", "WxH+X+Y", "size and place"},
    {OPTION_TOLERANCE, "--tol", "TOL", "a tolerance", nullptr, false, nullptr, true},
    HELP_OPTION,
    VERSION_OPTION,
};

// "name=value" for each option given, in order: what a program would read.
std::string describe(const CommandLine& line) {
    std::string text;
    for (const GivenOption& given : line.given) {
        if (!text.empty()) text += ' ';
        // valueGiven separates "--svg=", an empty value given, from "--tol" with no value. The
        // first prints as "--svg=", the second as just "--tol". The name comes from the rule, so
        // "-h" prints as "--help".
        text += std::string(given.rule->name) + (given.valueGiven ? "=" : "") + given.value;
    }
    return text;
}

struct GrammarCase {
    std::vector<std::string> args;
    // Only compared when error is empty, since the given options of a refused line are not
    // checked.
    const char* given;  // describe() of the options read, when the line is good
    std::string error;  // "" when the line is good
};

TEST(CommandLine, ReadsTheGrammarBothProgramsShare) {
    // When numbers follow --points as separate arguments, the error names the first stray one,
    // '2', and shows the comma-joined form.
    const std::string join =
        "--points: '2' is a separate argument; join the ten numbers with commas: --points "
        "X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY";
    const GrammarCase cases[] = {
        {{}, "", ""},
        // A value in either form; one that starts with '-' is taken, one with "--" is not.
        {{"--points", "-1,2", "--svg=out.svg"}, "--points=-1,2 --svg=out.svg", ""},
        {{"-geometry", "-0-0", "--svg", "-"}, "-geometry=-0-0 --svg=-", ""},
        {{"--svg=--odd.svg"}, "--svg=--odd.svg", ""},
        {{"--svg="}, "--svg=", ""},
        // An optional value comes only after '='.
        {{"--tol", "--box"}, "--tol --box", ""},
        {{"--tol=1e-3"}, "--tol=1e-3", ""},
        {{"--tol="}, "--tol=", ""},
        {{"--tol", "1e-3"}, "", "unexpected argument '1e-3' (see --help)"},
        {{"--svg", "--box"}, "", "--svg needs a value: --svg FILE"},
        {{"--points", "--"}, "", "--points needs a value: --points X0,Y0,...,QX,QY"},
        {{"--svg"}, "", "--svg needs a value: --svg FILE"},
        // "--" ends the options; nothing may follow it, since no program takes operands.
        {{"--box", "--"}, "--box", ""},
        {{"--", "x"}, "", "unexpected argument 'x' (see --help)"},
        {{"--", "--box"}, "", "unexpected argument '--box' (see --help)"},
        {{"--", "--"}, "", "unexpected argument '--' (see --help)"},
        // -h and --help are one option; help and version end the reading.
        {{"--box", "-h", "--bogus"}, "--box --help", ""},
        {{"--version", "--box=1"}, "--version", ""},
        {{"-h", "-h"}, "--help", ""},
        {{"--bogus", "--help"}, "", "unknown option '--bogus' (see --help)"},
        // Faults of shape.
        {{"--box", "--box"}, "", "--box is given twice"},
        {{"--svg=a", "--svg", "b"}, "", "--svg is given twice"},
        {{"--box=1"}, "", "--box takes no value"},
        {{"-h=1"}, "", "--help takes no value"},
        {{"--bogus=1"}, "", "unknown option '--bogus' (see --help)"},
        {{"--Box"}, "", "unknown option '--Box' (see --help)"},
        {{"--bo"}, "", "unknown option '--bo' (see --help)"},
        {{"-x"}, "", "unknown option '-x' (see --help)"},
        {{"-bh"}, "", "unknown option '-bh' (see --help)"},
        {{"-5"}, "", "unexpected argument '-5' (see --help)"},
        {{"-"}, "", "unexpected argument '-' (see --help)"},
        {{"scene.txt"}, "", "unexpected argument 'scene.txt' (see --help)"},
        {{"a=b"}, "", "unexpected argument 'a=b' (see --help)"},
        // Numbers typed apart after --points, wherever they stray.
        {{"--points", "1", "2", "3"}, "", join},
        {{"--points", "1", "--box", "2"}, "", join},
        {{"2", "--points", "1"}, "", "unexpected argument '2' (see --help)"},
        {{"--points", "1", "--", "2"}, "", join},
        {{"--points", "1", "x"}, "", "unexpected argument 'x' (see --help)"},
        // Echoes are cut and escaped.
        {{"--\x1b[31m"}, "", "unknown option '--\\x1b[31m' (see --help)"},
        {{std::string(100, 'a')},
         "",
         "unexpected argument '" + std::string(64, 'a') + "...' (see --help)"},
    };
    for (const GrammarCase& c : cases) {
        std::string shown;
        // Each argument goes in brackets so that empty arguments and arguments with spaces stay
        // visible in the trace.
        for (const std::string& arg : c.args) shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        const CommandLine line = parseCommandLine(TABLE, c.args);
        EXPECT_EQ(line.error, c.error);
        if (line.error.empty()) {
            EXPECT_EQ(describe(line), c.given);
        }
    }
}

TEST(CommandLine, HelpListsEveryOptionInOneColumn) {
    // Every name, with its value name, is padded to the widest one, "--points X0,Y0,...,QX,QY" at
    // 24 characters. After two leading spaces and two more, each help text therefore starts in
    // column 28.
    const std::string help = optionHelpLines(TABLE);
    EXPECT_EQ(help,
              "  --points X0,Y0,...,QX,QY  the scene\n"
              "  --box                     rounded boxes\n"
              "  --svg FILE                write the SVG\n"
              "  -geometry WxH+X+Y         size and place\n"
              "  --tol[=TOL]               a tolerance\n"
              "  -h, --help                print this help and exit\n"
              "  --version                 print the version and exit\n");
}

TEST(SceneOptions, ValuesAreReadIntoTheOneSceneBothProgramsBuild) {
    constexpr OptionRule SIDES[] = {
        {OPTION_WIDTH, "--width", "W", "width"},
        {OPTION_HEIGHT, "--height", "H", "height"},
        {OPTION_HIDE_OUTLINES, "--hide-outlines", nullptr, "no outlines"},
        {OPTION_BOX, "--box", nullptr, "boxes"},
        pointsOption("the scene"),
    };
    const CommandLine line =
        parseCommandLine(SIDES, {"--width=1", "--height", "16384", "--hide-outlines", "--box",
                                 "--points", "-1,2,3,4,5,6,7,8,9,-1e-400"});
    ASSERT_EQ(line.error, "");
    SceneOptions options;
    for (const GivenOption& given : line.given) {
        std::string error;
        // For all of these options readSceneOption returns true, even for the bad values further
        // down. Whether a value was good is told only by error being empty.
        EXPECT_TRUE(readSceneOption(given, options, error));
        EXPECT_EQ(error, "");
    }
    const Scene scene = sceneFromOptions(options);
    EXPECT_EQ(scene.windowWidth, 1);
    EXPECT_EQ(scene.windowHeight, 16384);
    EXPECT_TRUE(scene.hideOutlines);
    EXPECT_EQ(scene.bound, Bound::Box);
    EXPECT_EQ(scene.points[0].x, -1.0);
    EXPECT_EQ(scene.points[3].y, 8.0);
    EXPECT_EQ(scene.points[QUERY_POINT].x, 9.0);
    EXPECT_TRUE(std::signbit(scene.points[QUERY_POINT].y));
    // NO_SELECTION means a scene built from options starts with no point selected.
    EXPECT_EQ(scene.selected, NO_SELECTION);

    // No options: the start-up scene itself.
    const Scene start = sceneFromOptions({});
    const Scene reference = defaultScene();
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        EXPECT_EQ(start.points[i].x, reference.points[i].x);
        EXPECT_EQ(start.points[i].y, reference.points[i].y);
    }
    EXPECT_EQ(start.bound, Bound::Capsule);
    EXPECT_FALSE(start.hideOutlines);
    EXPECT_EQ(start.windowWidth, DEFAULT_WINDOW_WIDTH);
    EXPECT_EQ(start.windowHeight, DEFAULT_WINDOW_HEIGHT);

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"--width=0", "--width: '0' is not a whole number from 1 to 16384"},
        {"--width=16385", "--width: '16385' is not a whole number from 1 to 16384"},
        {"--height=+5", "--height: '+5' is not a whole number from 1 to 16384"},
        {"--height=99999999999", "--height: '99999999999' is not a whole number from 1 to 16384"},
        {"--width=", "--width: '' is not a whole number from 1 to 16384"},
        {"--points=1,2,3", "--points: expected 10 numbers, found 3"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const CommandLine badLine = parseCommandLine(SIDES, {c.text});
        // The grammar accepts each of these lines, since their values are checked only by
        // readSceneOption. A refused value leaves the options as they were, which is why
        // pointsGiven and width stay at their defaults.
        ASSERT_EQ(badLine.error, "");
        SceneOptions untouched;
        std::string error;
        EXPECT_TRUE(readSceneOption(badLine.given[0], untouched, error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(untouched.pointsGiven);
        EXPECT_EQ(untouched.width, DEFAULT_WINDOW_WIDTH);
    }
}

// X's geometry strings, as GLUT would be handed them written out in full with the
// viewer's defaults (800x800+300+100).
TEST(GeometryOption, AcceptsXsGeometryStringsWithSidesFrom1To16384) {
    const struct {
        const char* text;
        const char* full;
    } cases[] = {
        {"600x600", "600x600+300+100"},
        {"=600x600+10+20", "600x600+10+20"},
        {"-0-0", "800x800-0-0"},
        {"+10+20", "800x800+10+20"},
        {"300x200-0+5", "300x200-0+5"},
        {"300x200+5-7", "300x200+5-7"},
        {"+10", "800x800+10+100"},
        {"-10", "800x800-10+100"},
        {"600", "600x800+300+100"},
        {"x300", "800x300+300+100"},
        {"600X500", "600x500+300+100"},
        {"=x300-1", "800x300-1+100"},
        {"1x1", "1x1+300+100"},
        {"16384x16384+32767+32767", "16384x16384+32767+32767"},
        {"0600x000500+0007-00", "600x500+7-0"},
    };
    // glutGeometry fills in whatever the text leaves out from the defaults passed in,
    // 800x800+300+100. A capital X is read as x and leading zeros are dropped. A minus offset, -0
    // included, is kept as written, because in X geometry a minus offset counts from the far edge,
    // so -0 and +0 place the window differently.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XGeometry geometry;
        ASSERT_EQ(parseXGeometry(c.text, geometry), "");
        EXPECT_EQ(glutGeometry(geometry, 800, 800, 300, 100), c.full);
    }
}

TEST(GeometryOption, RefusesWhatXWouldMisreadAndSidesOutOfRange) {
    // Three kinds of refusal: text that is not a geometry at all (spaces, exponents, a second '=',
    // a signed size, a stray or leading X); a side of 0 or above 16384, even when the digits
    // overflow any integer; and an offset above 32767. 32767x32767 fails on its sides, not its
    // offsets.
    const std::string shape = " is not a geometry such as 600x600, =600x600+10+20 or -0-0";
    const std::string sides = ": width and height must be from 1 to 16384";
    const std::string offsets = ": offsets must be from 0 to 32767";
    const struct {
        const char* text;
        std::string problem;
    } cases[] = {
        {"banana", shape},
        {"", shape},
        {"=", shape},
        {"600x", shape},
        {"x", shape},
        {"+", shape},
        {"+10+", shape},
        {"+10+20+30", shape},
        {"600x600x600", shape},
        {"600x-5", shape},
        {"600x+5", shape},
        {"+-5+0", shape},
        {"X600", shape},
        {"-5x5", shape},
        {" 600x600", shape},
        {"600x600 ", shape},
        {"6e2x600", shape},
        {"600,600", shape},
        {"==600x600", shape},
        {"0x0", sides},
        {"600x0", sides},
        {"0", sides},
        {"16385x600", sides},
        {"600x16385", sides},
        {"32767x32767", sides},
        {"40000x40000", sides},
        {"99999999999999999999999x1", sides},
        {"+32768+0", offsets},
        {"1x1-0-99999999999999999", offsets},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XGeometry geometry;
        // width is set beforehand so the check below can see that a refused string writes nothing
        // into geometry, not even part of it.
        geometry.width = 123;
        EXPECT_EQ(parseXGeometry(c.text, geometry),
                  "-geometry: '" + std::string(c.text) + "'" + c.problem);
        EXPECT_EQ(geometry.width, 123) << "a refused geometry is left unread";
    }
}

}  // namespace
