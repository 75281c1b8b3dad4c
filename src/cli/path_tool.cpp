/*
 * Turns the quillfen-path argument list into PathToolOptions and answers queries with them.
 * parsePathToolOptions runs the shared table parser, applies each value through applyValue in
 * argument order, then lets combinationError refuse option sets that do not go together.
 * answerQuery formats one query, either the nearest point or the hits within a radius, and
 * runPathBatch calls it for each valid line of input. runPathBatch keeps an exit status that a bad
 * line lowers to STATUS_BAD_LINE and an I/O failure replaces. pathSvg picks a square-margined view
 * box around the path and the query and draws onto a PathSvgCanvas.
 */
#include "cli/path_tool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <system_error>

#include "cli/frame_report.h"
#include "cmdline/command_line.h"
#include "cmdline/exit_status.h"
#include "cmdline/scene_options.h"
#include "curve/scene_text.h"
#include "draw/path_frame.h"
#include "draw/path_svg_canvas.h"
#include "report/path_report.h"

namespace quillfen {
namespace {

// applyValue switches on these ids and givenOption matches on them, so each one in OPTIONS must be
// distinct.
constexpr int OPTION_PATH = FIRST_PROGRAM_OPTION;
constexpr int OPTION_PATH_FILE = FIRST_PROGRAM_OPTION + 1;
constexpr int OPTION_QUERY = FIRST_PROGRAM_OPTION + 2;
constexpr int OPTION_BATCH = FIRST_PROGRAM_OPTION + 3;
constexpr int OPTION_WITHIN = FIRST_PROGRAM_OPTION + 4;
constexpr int OPTION_SVG = FIRST_PROGRAM_OPTION + 5;

// Passed to PathSvgCanvas as the drawing's size in pixels.
constexpr int SVG_SIZE = 800;  // pixels of the drawing, square

// The options in the order --help lists them.
constexpr OptionRule OPTIONS[] = {
    {OPTION_PATH, "--path", "DATA", "the path: SVG path data ('M0 0 L 10 0 ...')"},
    {OPTION_PATH_FILE, "--path-file", "FILE", "read the path data from FILE ('-': stdin)"},
    {OPTION_QUERY, "--query", "X,Y", "the query point Q"},
    {OPTION_BATCH, "--batch", nullptr, "read queries X,Y from standard input, one per line"},
    {OPTION_WITHIN, "--within", "R", "list every segment within R of Q instead"},
    {OPTION_SVG, "--svg", "FILE", "draw the path, Q and the search to FILE ('-': stdout)"},
    HELP_OPTION,
    VERSION_OPTION,
};

std::string echo(std::string_view text) {
    return echoArgument(text);
}

// Returns an empty string on success, or a message that makes parsePathToolOptions stop at this
// option. Ids handled nowhere here fall to the default and are accepted.
std::string applyValue(const OptionRule& entry, std::string_view value, PathToolOptions& options) {
    switch (entry.id) {
        case OPTION_PATH:
            // An empty --path is not refused here; readPath judges the data.
            options.pathGiven = true;
            options.pathText = value;
            return {};
        case OPTION_PATH_FILE:
            if (value.empty()) return "--path-file: the file name is empty";
            options.pathFileGiven = true;
            options.pathFile = value;
            return {};
        case OPTION_QUERY: {
            const std::string error = readQueryPoint(value, options.query);
            if (!error.empty()) return "--query: " + error;
            options.queryGiven = true;
            return {};
        }
        case OPTION_WITHIN: {
            // The radius starts at -1 so that a value isSceneNumber rejects, or one from_chars
            // cannot consume to the end (such as "2x"), reaches the refusal below.
            double radius = -1.0;
            if (isSceneNumber(value)) {
                const std::from_chars_result r =
                    std::from_chars(value.data(), value.data() + value.size(), radius);
                if (r.ec != std::errc() || r.ptr != value.data() + value.size()) radius = -1.0;
            }
            // The negated comparison is true for NaN as well as for negatives, and isfinite
            // rejects infinity. "-0" parses to -0.0, which compares >= 0 and is accepted.
            if (!(radius >= 0.0) || !std::isfinite(radius))
                return "--within: " + echo(value) + " is not a distance (a number from 0 up)";
            options.withinGiven = true;
            options.within = radius;
            return {};
        }
        case OPTION_SVG:
            if (value.empty()) return "--svg: the file name is empty";
            options.svgGiven = true;
            options.svgPath = value;
            return {};
        case OPTION_BATCH:
            options.batch = true;
            return {};
        default:
            return {};
    }
}

// The rules are tried in this order and only the first failure is reported. For example, "--batch
// --svg x" with no path reports the missing path, not the --svg conflict.
std::string combinationError(const PathToolOptions& o) {
    if (o.pathGiven && o.pathFileGiven) return "--path and --path-file do not go together";
    if (!o.pathGiven && !o.pathFileGiven)
        return "no path: give --path DATA or --path-file FILE (see --help)";
    if (o.batch && o.queryGiven)
        return "--batch reads its queries from standard input; it cannot take --query";
    // Both the path data and the batch queries would be read from standard input.
    if (o.batch && o.pathFileGiven && o.pathFile == "-")
        return "--batch reads its queries from standard input; the path cannot come from it "
               "too (--path-file -)";
    if (o.batch && o.svgGiven) return "--svg draws a single query; it cannot be used with --batch";
    if (!o.batch && !o.queryGiven) return "no query: give --query X,Y or --batch (see --help)";
    if (o.svgGiven && o.withinGiven)
        return "--svg draws the nearest point; it cannot be used with --within";
    return {};
}

}  // namespace

// Parse errors, such as an unknown or repeated option, win even over --help. Once help or version
// is seen, though, values are not applied. So "--help --query bad" prints the help.
ParsedPathToolOptions parsePathToolOptions(const std::vector<std::string>& args) {
    ParsedPathToolOptions parsed;
    PathToolOptions& options = parsed.options;
    const CommandLine line = parseCommandLine(OPTIONS, args);
    parsed.error = line.error;
    if (!parsed.error.empty()) return parsed;
    options.help = givenOption(line, OPTION_HELP);
    options.version = givenOption(line, OPTION_VERSION);
    if (options.help || options.version) return parsed;
    for (const GivenOption& given : line.given) {
        parsed.error = applyValue(*given.rule, given.value, options);
        if (!parsed.error.empty()) return parsed;
    }
    parsed.error = combinationError(options);
    return parsed;
}

std::string pathToolHelpText() {
    std::string text =
        "Usage: quillfen-path (--path DATA | --path-file FILE) --query X,Y [--within R]\n"
        "                     [--svg FILE]\n"
        "       quillfen-path (--path DATA | --path-file FILE) --batch [--within R] < QUERIES\n"
        "\n"
        "Finds the point of an SVG path nearest to a query point Q, exactly, by a best-first\n"
        "search over a bounding volume hierarchy of the path's segments, and prints it as\n"
        "one JSON line: {\"segment\",\"command\",\"t\",\"x\",\"y\",\"distance\"}.\n"
        "\n"
        "Options:\n";
    text += optionHelpLines(OPTIONS);
    text +=
        "\n"
        "Path data: the SVG 'd' grammar in full (M L H V C S Q T A Z, upper and lower case).\n"
        "Segments and commands are counted from 0; an implicitly repeated command and every\n"
        "Z count as commands of their own. An arc's t is the fraction of its sweep.\n"
        "Queries: two numbers X,Y by the rules of quillfen-frame's scenes; |value| <= 1e6.\n"
        "In --batch input, blank lines and lines starting with '#' are skipped.\n"
        "\n"
        "Exit status:\n"
        "  0    success\n"
        "  1    --batch: some line held no valid query (every other line was answered)\n"
        "  2    usage error: unknown option, bad value, bad path data, option given twice,\n"
        "       options that do not go together\n"
        "  3    reading the path file or standard input, writing standard output or the SVG\n"
        "       failed\n"
        "  141  killed by SIGPIPE: the reader of standard output stopped early (| head)\n";
    return text;
}

// Without --within, the nearest point is formatted and scratch is untouched. With --within,
// scratch is sized to one entry per segment, pointsWithin fills its first count entries, and only
// those are formatted. In batch use the same vector is reused, so it is sized only once.
std::string answerQuery(const Path& path, Point2 q, const PathToolOptions& options,
                        std::vector<PathNearest>& scratch) {
    if (!options.withinGiven) return formatPathNearest(nearestPoint(path, q));
    scratch.resize(path.segments().size());
    const std::size_t count = pointsWithin(path, q, options.within, scratch);
    return formatPathHits(std::span<const PathNearest>(scratch.data(), count));
}

int runPathBatch(LineReader& in, std::ostream& out, std::ostream& err, const Path& path,
                 const PathToolOptions& options) {
    std::vector<PathNearest> scratch;
    int status = STATUS_OK;
    long lineNumber = 0;
    for (;;) {
        // Flushing only when the reader has no complete line waiting sends the answers of a burst
        // of input in one write, yet answers every line before the program blocks on input.
        if (!in.lineBuffered()) out.flush();  // answer before waiting for more input
        // Once a write has failed (for example, the reader of standard output has gone), reading
        // stops and the check after the loop reports it.
        if (!out) break;
        const LineRead line = in.next();
        if (line.status == LineStatus::End) break;
        if (line.status == LineStatus::Error) {
            // lineNumber has not yet counted the line being read, so the message names the last
            // complete line.
            err << "quillfen-path: reading standard input failed after line " << lineNumber << ": "
                << std::strerror(line.error) << '\n';
            return STATUS_IO_ERROR;
        }
        // Every line is counted, skipped and too-long ones included, so reported numbers match the
        // input's own line numbers.
        ++lineNumber;
        // Only a complete line can be skipped; a too-long line is reported even when it starts
        // with '#'.
        if (line.status == LineStatus::Line && isSkippedLine(line.text)) continue;
        Point2 q{};
        const std::string error =
            line.status == LineStatus::TooLong
                ? "longer than " + std::to_string(MAX_LINE_LENGTH) + " bytes; the line was skipped"
                : readQueryPoint(line.text, q);
        if (!error.empty()) {
            // The error takes the place of the answer in the output, so line k of output still
            // belongs to query line k. It is also repeated on the error stream.
            out << formatLineError(lineNumber, error) << '\n';
            err << "quillfen-path: line " << lineNumber << ": " << error << '\n';
            // The bad-line status persists through later good lines; only an I/O failure overrides
            // it.
            status = STATUS_BAD_LINE;
            continue;
        }
        out << answerQuery(path, q, options, scratch) << '\n';
    }
    // The final flush catches a failure of output still buffered when input ended.
    if (!out || !out.flush()) {
        err << "quillfen-path: writing standard output failed\n";
        return STATUS_IO_ERROR;
    }
    return status;
}

// Example: path bounds (0,0)-(40,20) and q (50,5) give a view of (0,0)-(50,20). side is 50 and
// margin 2.5, so x0 = y0 = -2.5, w = 55 and h = 25.
std::string pathSvg(const Path& path, Point2 q) {
    Box2 view = path.bounds();
    view.lo = {std::min(view.lo.x, q.x), std::min(view.lo.y, q.y)};
    view.hi = {std::max(view.hi.x, q.x), std::max(view.hi.y, q.y)};
    double side = std::max(view.hi.x - view.lo.x, view.hi.y - view.lo.y);
    // A path that is a single point with q on it gives a side of 0, and NaN fails the comparison
    // too. Both use 1, so the view is 0.1 wide rather than empty.
    if (!(side > 0.0)) side = 1.0;
    // The margin comes from the longer side, so it is equal on both axes.
    const double margin = 0.05 * side;
    const double x0 = view.lo.x - margin;
    const double y0 = view.lo.y - margin;
    const double w = view.hi.x - view.lo.x + 2 * margin;
    const double h = view.hi.y - view.lo.y + 2 * margin;
    PathSvgCanvas canvas(SVG_SIZE, x0, y0, w, h, 0.008 * std::max(w, h));
    drawPathFrame(canvas, path, q);
    return canvas.document();
}

}  // namespace quillfen
