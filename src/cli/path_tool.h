// path_tool.h — quillfen-path: the nearest point of a whole path, from the command line.
//
//   quillfen-path --path 'M0 0 C 10 20 30 20 40 0' --query 12,3
//   quillfen-path --path-file glyph.txt --batch < queries.txt
//   quillfen-path --path-file - --query 5,5 --within 2 < glyph.txt
//
// The path is SVG path data (path/path_data.h), given inline or in a file ("-":
// standard input). A query is two numbers X,Y read by the scene reader's rules
// (curve/scene_text.h). Options are parsed in quillfen-frame's manner: `--name` or
// `--name=value`, a value may be the next argument unless that is an option, each
// option once; messages name the option and echo the refused value, escaped.
//
// Output, one JSON line per query: {"segment":S,"command":C,"t":T,"x":X,"y":Y,
// "distance":D}, or with --within R {"hits":[{...},...]} (every segment within R,
// nearest first). --batch answers one query per line of standard input as
// quillfen-frame --batch does (skipped lines, errors per line, flushed before waiting).
// --svg FILE draws the path, Q, the nearest point and the index regions the query
// opened and pruned, in the path's own coordinates, written by writeOutputFile.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_reader.h"
#include "path/path.h"
#include "report/path_report.h"

namespace quillfen {

struct PathToolOptions {
    bool pathGiven = false;
    std::string pathText;
    bool pathFileGiven = false;
    std::string pathFile;  // "-" is standard input
    bool queryGiven = false;
    Point2 query{};
    bool withinGiven = false;
    double within = 0.0;
    bool svgGiven = false;
    std::string svgPath;
    bool batch = false;
    bool help = false;
    bool version = false;
};

struct ParsedPathToolOptions {
    PathToolOptions options;
    std::string error;  // without the "quillfen-path: " prefix; empty when valid
};

ParsedPathToolOptions parsePathToolOptions(const std::vector<std::string>& args);
std::string pathToolHelpText();

// One query's line: the nearest point, or the hits within `within` when withinGiven.
std::string answerQuery(const Path& path, Point2 q, const PathToolOptions& options,
                        std::vector<PathNearest>& scratch);

// Answers every query line of `in` (see the top of this file); returns STATUS_OK,
// STATUS_BAD_LINE or STATUS_IO_ERROR.
int runPathBatch(LineReader& in, std::ostream& out, std::ostream& err, const Path& path,
                 const PathToolOptions& options);

// The SVG drawing of one query (see the top of this file): draw/path_frame.h's drawing
// on a PathSvgCanvas whose view box holds the path and Q with a margin of 5%.
std::string pathSvg(const Path& path, Point2 q);

}  // namespace quillfen
