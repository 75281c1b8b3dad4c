// frame_options.h — quillfen-frame's command line.
//
// Options are `--name` or `--name=value`; an option that takes a value also takes the
// next argument as it ("--points -225,-225,..." works), unless that argument is itself
// an option. Each option may be given once. A scene given to --points is read by
// parseSceneNumbers (curve/scene_text.h), the reader every front end shares.
//
// On a usage error `error` holds one line in the program's voice, without the
// "quillfen-frame: " prefix the caller puts in front: it names the option and echoes
// the offending value with control bytes escaped. The first error on the line wins,
// except that a bad --points value is reported after stray arguments, so numbers
// typed apart ("--points 1 2 3 ...") get a hint to join them rather than a count.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "interact/scene.h"

namespace quillfen {

inline constexpr int MAX_WINDOW_SIDE = 16384;

struct FrameOptions {
    bool pointsGiven = false;
    std::array<double, SCENE_NUMBER_COUNT> points{};  // X0..QY when pointsGiven
    bool box = false;
    bool exact = false;
    bool svgGiven = false;
    std::string svgPath;  // "-" is standard output
    bool hideOutlines = false;
    int width = DEFAULT_WINDOW_WIDTH;
    int height = DEFAULT_WINDOW_HEIGHT;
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
