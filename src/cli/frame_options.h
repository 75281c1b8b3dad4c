// frame_options.h — quillfen-frame's command line.
//
// The grammar is the one both programs share (cmdline/command_line.h); the scene's
// options (--points, --box, --hide-outlines, --width, --height) are read as the viewer
// reads them (cmdline/scene_options.h). Then come the options that do not go together.
//
// On a usage error `error` holds one line in the program's voice, without the
// "quillfen-frame: " prefix the caller puts in front: it names the option and echoes
// the offending value with control bytes escaped.
#pragma once

#include <string>
#include <vector>

#include "cmdline/scene_options.h"
#include "search/exact.h"

namespace quillfen {

struct FrameOptions {
    SceneOptions scene;
    bool exact = false;
    bool trace = false;       // add the search's trace to the JSON line
    bool allNearest = false;  // add every equally near point of the curve
    double allNearestTolerance = DEFAULT_ALL_NEAREST_TOLERANCE;
    bool svgGiven = false;
    std::string svgPath;  // "-" is standard output
    bool batch = false;
    bool summary = false;
    bool help = false;     // print the help and stop, whatever else was given
    bool version = false;  // print the version and stop
};

struct ParsedFrameOptions {
    FrameOptions options;
    std::string error;  // empty when the command line was valid
};

// Reads the arguments after the program name.
ParsedFrameOptions parseFrameOptions(const std::vector<std::string>& args);

// The --help text: usage, options in aligned columns, the scene format, exit statuses.
std::string frameHelpText();

}  // namespace quillfen
