// scene_options.h — the options both programs read into their scene, and that scene.
//
// --points (ten numbers read by parseSceneNumbers, curve/scene_text.h), --box,
// --hide-outlines, and the window size (quillfen-frame's --width and --height, the
// viewer's -geometry) mean the same in both programs: each program lists them in its
// own table, with its own help line, and hands what was given to readSceneOption.
// sceneFromOptions is the one place a scene is built from them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cmdline/command_line.h"
#include "interact/scene.h"

namespace quillfen {

// The scene options' ids; a program numbers its own from FIRST_PROGRAM_OPTION up.
inline constexpr int OPTION_POINTS = 16;
inline constexpr int OPTION_BOX = 17;
inline constexpr int OPTION_HIDE_OUTLINES = 18;
inline constexpr int OPTION_WIDTH = 19;
inline constexpr int OPTION_HEIGHT = 20;
inline constexpr int FIRST_PROGRAM_OPTION = 64;

// Both programs' window sides lie from 1 to this: as large as the GL drivers draw.
inline constexpr int MAX_WINDOW_SIDE = 16384;

// --points with the program's own help line.
constexpr OptionRule pointsOption(const char* help) {
    return {OPTION_POINTS,
            "--points",
            "X0,Y0,...,QX,QY",
            help,
            nullptr,
            false,
            "join the ten numbers with commas: --points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY"};
}

struct SceneOptions {
    bool pointsGiven = false;
    std::array<double, SCENE_NUMBER_COUNT> points{};  // X0..QY when pointsGiven
    Bound bound = Bound::Capsule;                     // --box: Bound::Box
    bool hideOutlines = false;
    int width = DEFAULT_WINDOW_WIDTH;
    int height = DEFAULT_WINDOW_HEIGHT;
};

// Reads `given` into `options` if it is one of the scene options and returns true;
// a bad value leaves its message ("--points: ...") in `error`. False for any other
// option, which the program reads itself.
bool readSceneOption(const GivenOption& given, SceneOptions& options, std::string& error);

// A window side as the programs take it: digits only, from 1 to MAX_WINDOW_SIDE.
bool readWindowSide(std::string_view text, int& side);

// The start-up scene with the options' points, bound, outline switch and window size.
// resetScene (the viewer's right button) still brings back the start-up points.
Scene sceneFromOptions(const SceneOptions& options);

}  // namespace quillfen
