/*
 * Turns quillfen-frame's argument list into FrameOptions in three passes. parseCommandLine first
 * checks the shared grammar against OPTIONS. Each given option is then read, in the order given.
 * Last, combinationError rejects options that do not go together. A grammar error is reported even
 * alongside --help or --version, but those two stop the reading before any option value is
 * interpreted. Each failure is one message string, and the first one found is returned.
 */
#include "cli/frame_options.h"

#include <charconv>
#include <cmath>

#include "cmdline/command_line.h"
#include "curve/scene_text.h"

namespace quillfen {
namespace {

// The program's own ids count up from FIRST_PROGRAM_OPTION; the switch in readFrameOption tells
// them apart by these values.
constexpr int OPTION_EXACT = FIRST_PROGRAM_OPTION;
constexpr int OPTION_SVG = FIRST_PROGRAM_OPTION + 1;
constexpr int OPTION_BATCH = FIRST_PROGRAM_OPTION + 2;
constexpr int OPTION_SUMMARY = FIRST_PROGRAM_OPTION + 3;
constexpr int OPTION_TRACE = FIRST_PROGRAM_OPTION + 4;
constexpr int OPTION_ALL_NEAREST = FIRST_PROGRAM_OPTION + 5;

// The options in the order --help lists them.
constexpr OptionRule OPTIONS[] = {
    pointsOption("the scene (default: the viewer's start-up scene)"),
    {OPTION_BOX, "--box", nullptr, "rounded boxes instead of capsules"},
    {OPTION_EXACT, "--exact", nullptr, "add the exact nearest point and the search's error"},
    {OPTION_ALL_NEAREST, "--all-nearest", "TOL",
     "add all nearest points, within a factor 1 + TOL (default 1e-9)", nullptr, false, nullptr,
     true},
    {OPTION_TRACE, "--trace", nullptr, "add the search step by step: start, trace, end"},
    {OPTION_SVG, "--svg", "FILE", "write the frame as SVG to FILE ('-': stdout)"},
    {OPTION_HIDE_OUTLINES, "--hide-outlines", nullptr, "leave the pruned regions out of the SVG"},
    {OPTION_WIDTH, "--width", "W", "window width the SVG shows, 1 to 16384 (default 800)"},
    {OPTION_HEIGHT, "--height", "H", "window height the SVG shows, 1 to 16384 (default 800)"},
    {OPTION_BATCH, "--batch", nullptr, "read scenes from standard input, one per line"},
    {OPTION_SUMMARY, "--summary", nullptr, "with --batch: both bounds compared, one object"},
    HELP_OPTION,
    VERSION_OPTION,
};

// A relative tolerance: a plain decimal (as in scenes), finite and at least 0.
std::string readTolerance(const std::string& text, double& tolerance) {
    // The tolerance is only written once the checks below pass, so on error the caller's default
    // stays.
    double value = 0.0;
    // isSceneNumber holds the text to the scenes' plain decimal form, and from_chars must then
    // consume every byte of it.
    const bool number =
        isSceneNumber(text) && std::from_chars(text.data(), text.data() + text.size(), value).ptr ==
                                   text.data() + text.size();
    // The negated comparison also rejects NaN, and isfinite rejects infinities; for example "0"
    // and "1e-6" pass, while "-0.5" fails.
    if (!number || !(value >= 0.0) || !std::isfinite(value))
        return "--all-nearest: the tolerance must be a number of at least 0, not " +
               echoArgument(text);
    tolerance = value;
    return {};
}

// Reads one option of quillfen-frame's own; returns the error, empty on success.
std::string readFrameOption(const GivenOption& given, FrameOptions& options) {
    std::string error;
    // When readSceneOption takes the option, it has already stored the value or the error, so its
    // error (empty on success) is returned without reaching the switch.
    if (readSceneOption(given, options.scene, error)) return error;
    switch (given.rule->id) {
        case OPTION_EXACT:
            options.exact = true;
            return {};
        case OPTION_ALL_NEAREST:
            options.allNearest = true;
            // The value is optional: without one, the tolerance keeps
            // DEFAULT_ALL_NEAREST_TOLERANCE.
            if (given.valueGiven) return readTolerance(given.value, options.allNearestTolerance);
            return {};
        case OPTION_SVG:
            // An empty name is refused before svgGiven is set.
            if (given.value.empty()) return "--svg: the file name is empty";
            options.svgGiven = true;
            options.svgPath = given.value;
            return {};
        case OPTION_TRACE:
            options.trace = true;
            return {};
        case OPTION_BATCH:
            options.batch = true;
            return {};
        case OPTION_SUMMARY:
            options.summary = true;
            return {};
        // Ids with nothing to store here pass without an error.
        default:
            return {};
    }
}

// This runs only after every option was read, so the order options were given in does not matter
// and the first rule listed that is broken wins; for example, --summary --box without --batch
// reports "--summary needs --batch".
std::string combinationError(const FrameOptions& options) {
    if (options.batch && options.scene.pointsGiven)
        return "--batch reads its scenes from standard input; it cannot take --points";
    if (options.batch && options.svgGiven)
        return "--svg writes a single frame; it cannot be used with --batch";
    if (options.summary && !options.batch) return "--summary needs --batch";
    if (options.summary && options.allNearest)
        return "--all-nearest reports each scene; it cannot be used with --summary";
    if (options.summary && options.trace)
        return "--summary prints no line per scene; it cannot take --trace";
    // With "--svg -", runSingle returns after writing the SVG and prints no JSON line, so the
    // trace would have nowhere to go.
    if (options.trace && options.svgGiven && options.svgPath == "-")
        return "--trace adds to the JSON line, which --svg - leaves out";
    // The summary always reports both bounds, so choosing one has no meaning there.
    if (options.summary && options.scene.bound == Bound::Box)
        return "--summary reports capsules and rounded boxes side by side; leave out --box";
    return {};
}

}  // namespace

ParsedFrameOptions parseFrameOptions(const std::vector<std::string>& args) {
    ParsedFrameOptions parsed;
    FrameOptions& options = parsed.options;
    // A command line the shared grammar rejects is a usage error, even when it holds --help.
    const CommandLine line = parseCommandLine(OPTIONS, args);
    parsed.error = line.error;
    if (!parsed.error.empty()) return parsed;
    options.help = givenOption(line, OPTION_HELP);
    options.version = givenOption(line, OPTION_VERSION);
    // Help and version return with every other option unread, so their values and combinations go
    // unchecked.
    if (options.help || options.version) return parsed;
    // Options are read in command-line order, and the first error ends the reading.
    for (const GivenOption& given : line.given) {
        parsed.error = readFrameOption(given, options);
        if (!parsed.error.empty()) return parsed;
    }
    parsed.error = combinationError(options);
    return parsed;
}

// Built at run time because optionHelpLines formats OPTIONS; the statuses listed are those of
// exit_status.h, plus 141, which is the shell's figure for a process ended by SIGPIPE.
std::string frameHelpText() {
    std::string text =
        "Usage: quillfen-frame [--points X0,Y0,...,QX,QY] [--box] [--exact]\n"
        "                      [--all-nearest[=TOL]] [--svg FILE]\n"
        "       quillfen-frame --batch [--summary] [--box] [--exact] [--all-nearest[=TOL]]\n"
        "                      < SCENES\n"
        "\n"
        "Runs Quillfen's nearest-point search on a cubic Bezier curve and a query point Q\n"
        "exactly as the viewer does for one frame, and prints its figures as one JSON line.\n"
        "\n"
        "Options:\n" +
        optionHelpLines(OPTIONS) +
        "\n"
        "Scenes: ten numbers X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY (control points P0..P3, then Q)\n"
        "in scene units, origin at the window centre, y up, separated by commas and/or\n"
        "spaces (quote them if you use spaces). Each is a plain decimal: optional '-',\n"
        "digits, optional fraction and exponent (whose sign may be '+'); no leading '+',\n"
        "hex, inf or nan. Values too small for a double read as the nearest double (a\n"
        "subnormal or a signed zero). Coordinate bound: |value| <= 1e6. In --batch input,\n"
        "blank lines and lines starting with '#' are skipped, as is a UTF-8 byte-order mark.\n"
        "\n"
        "Exit status:\n"
        "  0    success\n"
        "  1    --batch: some line held no valid scene (every other line was answered)\n"
        "  2    usage error: unknown option, bad value, option given twice, bad --points,\n"
        "       options that do not go together\n"
        "  3    reading standard input, writing standard output or writing the SVG failed\n"
        "  141  killed by SIGPIPE: the reader of standard output stopped early (| head)\n";
    return text;
}

}  // namespace quillfen
