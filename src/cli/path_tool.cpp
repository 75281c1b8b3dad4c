#include "cli/path_tool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>
#include <system_error>

#include "cli/frame_report.h"
#include "cmdline/command_line.h"
#include "cmdline/exit_status.h"
#include "cmdline/scene_options.h"
#include "curve/scene_text.h"
#include "report/report.h"

namespace quillfen {
namespace {

constexpr int OPTION_PATH = FIRST_PROGRAM_OPTION;
constexpr int OPTION_PATH_FILE = FIRST_PROGRAM_OPTION + 1;
constexpr int OPTION_QUERY = FIRST_PROGRAM_OPTION + 2;
constexpr int OPTION_BATCH = FIRST_PROGRAM_OPTION + 3;
constexpr int OPTION_WITHIN = FIRST_PROGRAM_OPTION + 4;
constexpr int OPTION_SVG = FIRST_PROGRAM_OPTION + 5;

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

std::string applyValue(const OptionRule& entry, std::string_view value, PathToolOptions& options) {
    switch (entry.id) {
        case OPTION_PATH:
            options.pathGiven = true;
            options.pathText = value;
            return {};
        case OPTION_PATH_FILE:
            if (value.empty()) return "--path-file: the file name is empty";
            options.pathFileGiven = true;
            options.pathFile = value;
            return {};
        case OPTION_QUERY: {
            const std::string error = readQuery(value, options.query);
            if (!error.empty()) return "--query: " + error;
            options.queryGiven = true;
            return {};
        }
        case OPTION_WITHIN: {
            double radius = -1.0;
            if (isSceneNumber(value)) {
                const std::from_chars_result r =
                    std::from_chars(value.data(), value.data() + value.size(), radius);
                if (r.ec != std::errc() || r.ptr != value.data() + value.size()) radius = -1.0;
            }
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

std::string combinationError(const PathToolOptions& o) {
    if (o.pathGiven && o.pathFileGiven) return "--path and --path-file do not go together";
    if (!o.pathGiven && !o.pathFileGiven)
        return "no path: give --path DATA or --path-file FILE (see --help)";
    if (o.batch && o.queryGiven)
        return "--batch reads its queries from standard input; it cannot take --query";
    if (o.batch && o.pathFileGiven && o.pathFile == "-")
        return "--batch reads its queries from standard input; the path cannot come from it "
               "too (--path-file -)";
    if (o.batch && o.svgGiven) return "--svg draws a single query; it cannot be used with --batch";
    if (!o.batch && !o.queryGiven) return "no query: give --query X,Y or --batch (see --help)";
    if (o.svgGiven && o.withinGiven)
        return "--svg draws the nearest point; it cannot be used with --within";
    return {};
}

void appendNumber(std::string& out, double v) {
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

nlohmann::ordered_json answerJson(const PathNearest& a) {
    nlohmann::ordered_json j;
    j["segment"] = a.segment;
    j["command"] = a.command;
    j["t"] = reportNumber(a.t);
    j["x"] = reportNumber(a.point.x);
    j["y"] = reportNumber(a.point.y);
    j["distance"] = reportNumber(a.distance);
    return j;
}

}  // namespace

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

std::string readQuery(std::string_view text, Point2& q) {
    // The scene reader's rules for two numbers: eight zeros make up a scene's ten.
    std::string scene(text);
    scene += ",0,0,0,0,0,0,0,0";
    const SceneNumbers parsed = parseSceneNumbers(scene);
    if (!parsed.error.empty()) {
        const std::string_view counted = "expected 10 numbers, found ";
        if (parsed.error.rfind(counted, 0) == 0) {
            const int found = std::stoi(parsed.error.substr(counted.size()));
            return "expected 2 numbers X,Y, found " + std::to_string(found - 8);
        }
        return parsed.error;
    }
    q = {parsed.numbers[0], parsed.numbers[1]};
    return {};
}

std::string formatPathNearest(const PathNearest& answer) {
    return dumpReportLine(answerJson(answer));
}

std::string formatPathHits(std::span<const PathNearest> hits) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PathNearest& hit : hits) list.push_back(answerJson(hit));
    nlohmann::ordered_json j;
    j["hits"] = std::move(list);
    return dumpReportLine(j);
}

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
        if (!in.lineBuffered()) out.flush();  // answer before waiting for more input
        if (!out) break;
        const LineRead line = in.next();
        if (line.status == LineStatus::End) break;
        if (line.status == LineStatus::Error) {
            err << "quillfen-path: reading standard input failed after line " << lineNumber << ": "
                << std::strerror(line.error) << '\n';
            return STATUS_IO_ERROR;
        }
        ++lineNumber;
        if (line.status == LineStatus::Line && isSkippedLine(line.text)) continue;
        Point2 q{};
        const std::string error =
            line.status == LineStatus::TooLong
                ? "longer than " + std::to_string(MAX_LINE_LENGTH) + " bytes; the line was skipped"
                : readQuery(line.text, q);
        if (!error.empty()) {
            out << formatLineError(lineNumber, error) << '\n';
            err << "quillfen-path: line " << lineNumber << ": " << error << '\n';
            status = STATUS_BAD_LINE;
            continue;
        }
        out << answerQuery(path, q, options, scratch) << '\n';
    }
    if (!out || !out.flush()) {
        err << "quillfen-path: writing standard output failed\n";
        return STATUS_IO_ERROR;
    }
    return status;
}

namespace {

struct Visits {
    std::vector<PathVisit> list;
};

void record(void* context, const PathVisit& visit) {
    static_cast<Visits*>(context)->list.push_back(visit);
}

// The path's outline as SVG path data, every segment from its own start.
std::string outlineData(const Path& path) {
    std::string d;
    Point2 at{std::nan(""), std::nan("")};
    const auto point = [&d](Point2 p) {
        appendNumber(d, p.x);
        d += ' ';
        appendNumber(d, p.y);
    };
    for (const Segment& s : path.segments()) {
        if (!(s.p[0] == at)) {
            d += d.empty() ? "M" : " M";
            point(s.p[0]);
        }
        switch (s.kind) {
            case SegmentKind::Line:
                d += " L";
                point(s.p[1]);
                at = s.p[1];
                break;
            case SegmentKind::Quadratic:
                d += " Q";
                point(s.p[1]);
                d += ' ';
                point(s.p[2]);
                at = s.p[2];
                break;
            case SegmentKind::Cubic:
                d += " C";
                point(s.p[1]);
                d += ' ';
                point(s.p[2]);
                d += ' ';
                point(s.p[3]);
                at = s.p[3];
                break;
            case SegmentKind::Arc: {
                const EllipticalArc& a = s.arc;
                d += " A";
                appendNumber(d, a.rx);
                d += ' ';
                appendNumber(d, a.ry);
                d += ' ';
                appendNumber(d, std::atan2(a.sinPhi, a.cosPhi) * (180.0 / std::numbers::pi));
                d += std::fabs(a.sweep) > std::numbers::pi ? " 1" : " 0";
                d += a.sweep > 0.0 ? " 1 " : " 0 ";
                point(s.p[1]);
                at = s.p[1];
                break;
            }
        }
    }
    return d;
}

}  // namespace

std::string pathSvg(const Path& path, Point2 q) {
    Visits visits;
    const PathNearest answer = nearestPointVisiting(path, q, record, &visits);
    Box2 view = path.bounds();
    view.lo = {std::min(view.lo.x, q.x), std::min(view.lo.y, q.y)};
    view.hi = {std::max(view.hi.x, q.x), std::max(view.hi.y, q.y)};
    double side = std::max(view.hi.x - view.lo.x, view.hi.y - view.lo.y);
    if (!(side > 0.0)) side = 1.0;
    const double margin = 0.05 * side;
    const double x0 = view.lo.x - margin;
    const double y0 = view.lo.y - margin;
    const double w = view.hi.x - view.lo.x + 2 * margin;
    const double h = view.hi.y - view.lo.y + 2 * margin;
    const double dot = 0.008 * std::max(w, h);

    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"800\" "
        "viewBox=\"";
    for (double v : {x0, y0, w, h}) {
        appendNumber(svg, v);
        svg += ' ';
    }
    svg.back() = '"';
    svg += " preserveAspectRatio=\"xMidYMid meet\">\n";
    svg += "<rect x=\"";
    appendNumber(svg, x0);
    svg += "\" y=\"";
    appendNumber(svg, y0);
    svg += "\" width=\"";
    appendNumber(svg, w);
    svg += "\" height=\"";
    appendNumber(svg, h);
    svg += "\" fill=\"white\"/>\n";
    // Regions in the order the query retired them, fading from pale to deep blue.
    svg += "<g fill=\"none\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\">\n";
    const std::size_t n = visits.list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PathVisit& v = visits.list[i];
        const double f = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
        const int r = static_cast<int>(std::lround(190 - 170 * f));
        const int g = static_cast<int>(std::lround(210 - 150 * f));
        const int b = static_cast<int>(std::lround(255 - 75 * f));
        svg += "<rect x=\"";
        appendNumber(svg, v.box.lo.x);
        svg += "\" y=\"";
        appendNumber(svg, v.box.lo.y);
        svg += "\" width=\"";
        appendNumber(svg, v.box.hi.x - v.box.lo.x);
        svg += "\" height=\"";
        appendNumber(svg, v.box.hi.y - v.box.lo.y);
        svg += "\" stroke=\"rgb(" + std::to_string(r) + "," + std::to_string(g) + "," +
               std::to_string(b) + ")\"";
        if (v.kind == PathVisitKind::Pruned) svg += " stroke-dasharray=\"4 3\"";
        svg += " vector-effect=\"non-scaling-stroke\"/>\n";
    }
    svg += "</g>\n<path d=\"" + outlineData(path) +
           "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" "
           "vector-effect=\"non-scaling-stroke\"/>\n";
    if (answer.segment >= 0) {
        svg += "<line x1=\"";
        appendNumber(svg, q.x);
        svg += "\" y1=\"";
        appendNumber(svg, q.y);
        svg += "\" x2=\"";
        appendNumber(svg, answer.point.x);
        svg += "\" y2=\"";
        appendNumber(svg, answer.point.y);
        svg +=
            "\" stroke=\"rgb(255,140,0)\" stroke-width=\"1.5\" "
            "vector-effect=\"non-scaling-stroke\"/>\n";
        svg += "<circle cx=\"";
        appendNumber(svg, answer.point.x);
        svg += "\" cy=\"";
        appendNumber(svg, answer.point.y);
        svg += "\" r=\"";
        appendNumber(svg, dot);
        svg += "\" fill=\"rgb(255,140,0)\"/>\n";
    }
    svg += "<circle cx=\"";
    appendNumber(svg, q.x);
    svg += "\" cy=\"";
    appendNumber(svg, q.y);
    svg += "\" r=\"";
    appendNumber(svg, dot);
    svg += "\" fill=\"rgb(0,100,0)\"/>\n</svg>\n";
    return svg;
}

}  // namespace quillfen
