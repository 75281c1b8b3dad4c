/*
 * Reads the scene options that the program hands over one at a time, in command-line order, into a
 * SceneOptions, which sceneFromOptions then turns into the start-up Scene. readSceneOption returns
 * true for every scene option, even one with a bad value, and reports the fault through `error`.
 */
#include "cmdline/scene_options.h"

#include "curve/scene_text.h"

namespace quillfen {

bool readWindowSide(std::string_view text, int& side) {
    // Five digits are enough to refuse anything larger without overflow.
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // "20000" passes the digit loop as 20000 and is refused here; `side` is written only when the
    // whole text is valid.
    if (value < 1 || value > MAX_WINDOW_SIDE) return false;
    side = value;
    return true;
}

bool readSceneOption(const GivenOption& given, SceneOptions& options, std::string& error) {
    switch (given.rule->id) {
        case OPTION_POINTS: {
            const SceneNumbers scene = parseSceneNumbers(given.value);
            if (!scene.error.empty()) {
                error = "--points: " + scene.error;
            } else {
                options.pointsGiven = true;
                options.points = scene.numbers;
            }
            // Returns true even after an error, because the option was still this reader's to
            // handle.
            return true;
        }
        case OPTION_BOX:
            options.bound = Bound::Box;
            return true;
        case OPTION_HIDE_OUTLINES:
            options.hideOutlines = true;
            return true;
        case OPTION_WIDTH:
        case OPTION_HEIGHT: {
            // The reference picks the field, so both options share one reading and one message.
            int& side = given.rule->id == OPTION_WIDTH ? options.width : options.height;
            if (!readWindowSide(given.value, side))
                error = std::string(given.rule->name) + ": " + echoArgument(given.value) +
                        " is not a whole number from 1 to " + std::to_string(MAX_WINDOW_SIDE);
            return true;
        }
        default:
            return false;
    }
}

Scene sceneFromOptions(const SceneOptions& options) {
    // Without --points, the default points are used.
    Scene scene = options.pointsGiven ? sceneFromNumbers(options.points) : defaultScene();
    scene.bound = options.bound;
    scene.hideOutlines = options.hideOutlines;
    scene.windowWidth = options.width;
    scene.windowHeight = options.height;
    return scene;
}

}  // namespace quillfen
