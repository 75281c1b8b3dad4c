// viewer_options.h — the viewer's command line, read before GLUT sees it.
//
// The viewer's options, in the grammar both programs share (cmdline/command_line.h):
// --points, --box and --hide-outlines as quillfen-frame reads them, -h/--help,
// --version, and GLUT's own: -display DISPLAY, -geometry WxH+X+Y, -direct, -indirect,
// -iconic, -gldebug, -sync. -geometry is read here (cmdline/window_geometry.h) and
// handed to GLUT written out in full; the others reach glutInit as given, in
// `glutArgs` after the program name. A usage error is one line in `error`, without
// the "quillfen: " prefix, before any window exists. No GL here, so tests reach it.
#pragma once

#include <string>
#include <vector>

#include "cmdline/scene_options.h"
#include "cmdline/window_geometry.h"

namespace quillfen {

// Where the window opens when -geometry does not say (its size: the scene's default).
inline constexpr int DEFAULT_WINDOW_X = 300;
inline constexpr int DEFAULT_WINDOW_Y = 100;

struct ViewerOptions {
    SceneOptions scene;  // the window size comes from -geometry
    bool displayGiven = false;
    std::string display;  // -display's value, when displayGiven
    bool help = false;
    bool version = false;
    std::vector<std::string> glutArgs;  // the program name, then GLUT's options
};

struct ParsedViewerOptions {
    ViewerOptions options;
    std::string error;  // empty when the command line was valid
};

// Reads a whole argument vector, the program name first.
ParsedViewerOptions parseViewerOptions(const std::vector<std::string>& argv);

// The --help text: usage, the viewer's options and GLUT's, the controls, exit statuses.
std::string viewerHelpText();

}  // namespace quillfen
