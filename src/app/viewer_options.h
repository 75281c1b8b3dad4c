// viewer_options.h — the viewer's command line, read before GLUT sees it.
//
// The viewer's own options are `--points X0,Y0,...,QX,QY` (the scene to open with, read
// by parseSceneNumbers like quillfen-frame's), `--box`, `--hide-outlines`, `--help` and
// `--version`, as `--name` or `--name=value`, each at most once. GLUT's own options
// (-display DISPLAY, -geometry WxH+X+Y, -direct, -indirect, -iconic, -gldebug, -sync)
// are collected in `glutArgs`, after the program name, for glutInit. Anything else is
// a usage error: one line in `error`, without the "quillfen: " prefix, before any
// window exists. No GL here, so tests reach it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "interact/scene.h"

namespace quillfen {

struct ViewerOptions {
    bool pointsGiven = false;
    std::array<double, SCENE_NUMBER_COUNT> points{};  // X0..QY when pointsGiven
    bool box = false;
    bool hideOutlines = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> glutArgs;  // the program name, then GLUT's options in order
};

struct ParsedViewerOptions {
    ViewerOptions options;
    std::string error;  // empty when the command line was valid
};

// Reads a whole argument vector, the program name first.
ParsedViewerOptions parseViewerOptions(const std::vector<std::string>& argv);

// The --help text: usage, the viewer's options and GLUT's, the controls.
std::string viewerHelpText();

// The start-up scene with the options' points and view switches. The right button
// still restores the start-up points (resetScene), not these.
void applyViewerOptions(Scene& scene, const ViewerOptions& options);

}  // namespace quillfen
