/*
 * Checks the viewer's command line against the OPTIONS table and turns it into ViewerOptions,
 * including the argument list later handed to glutInit. parseViewerOptions lets the shared parser
 * check the whole line first, stops early for --help or --version, and otherwise reads each given
 * option in turn through readViewerOption. Scene options go to the shared scene reader, and GLUT's
 * options are written back into glutArgs.
 */
#include "app/viewer_options.h"

namespace quillfen {
namespace {

// All five GLUT flags share one id, since readViewerOption only copies the flag's own name into
// glutArgs.
constexpr int OPTION_DISPLAY = FIRST_PROGRAM_OPTION;
constexpr int OPTION_GEOMETRY = FIRST_PROGRAM_OPTION + 1;
constexpr int OPTION_GLUT_FLAG = FIRST_PROGRAM_OPTION + 2;  // handed to glutInit as given

// The options in the order --help lists them.
constexpr OptionRule OPTIONS[] = {
    pointsOption("the scene to open with (as quillfen-frame --points)"),
    {OPTION_BOX, "--box", nullptr, "start with rounded boxes instead of capsules"},
    {OPTION_HIDE_OUTLINES, "--hide-outlines", nullptr, "start with the outlines hidden"},
    HELP_OPTION,
    VERSION_OPTION,
    {OPTION_DISPLAY, "-display", "DISPLAY", "GLUT: the X display to open the window on"},
    {OPTION_GEOMETRY, "-geometry", "WxH+X+Y",
     "size, 1 to 16384 a side, and place (800x800+300+100)"},
    {OPTION_GLUT_FLAG, "-direct", nullptr, "GLUT: insist on direct rendering"},
    {OPTION_GLUT_FLAG, "-indirect", nullptr, "GLUT: use indirect rendering"},
    {OPTION_GLUT_FLAG, "-iconic", nullptr, "GLUT: open the window iconified"},
    {OPTION_GLUT_FLAG, "-gldebug", nullptr, "GLUT: report GL errors after each frame"},
    {OPTION_GLUT_FLAG, "-sync", nullptr, "GLUT: synchronous X calls, for debugging"},
};

// Reads one option of the viewer's own; returns the error, empty on success.
std::string readViewerOption(const GivenOption& given, ViewerOptions& options) {
    std::string error;
    // The shared scene reader is tried first; when it claims the option, its error (empty on
    // success) is the result and the switch is skipped.
    if (readSceneOption(given, options.scene, error)) return error;
    switch (given.rule->id) {
        case OPTION_DISPLAY:
            options.displayGiven = true;
            options.display = given.value;
            // The display is kept for the program's own openDisplay check and is also passed to
            // GLUT as the pair -display VALUE.
            options.glutArgs.insert(options.glutArgs.end(), {given.rule->name, given.value});
            return {};
        case OPTION_GEOMETRY: {
            XGeometry geometry;
            error = parseXGeometry(given.value, geometry);
            if (!error.empty()) return error;
            // A bad geometry stops here with the parser's error. Otherwise GLUT receives it
            // written out in full, with the missing parts taken from the default size and
            // position, and a given width or height also becomes the scene's.
            const std::string full =
                glutGeometry(geometry, DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT,
                             DEFAULT_WINDOW_X, DEFAULT_WINDOW_Y);
            options.glutArgs.insert(options.glutArgs.end(), {given.rule->name, full});
            if (geometry.widthGiven) options.scene.width = geometry.width;
            if (geometry.heightGiven) options.scene.height = geometry.height;
            return {};
        }
        case OPTION_GLUT_FLAG:
            options.glutArgs.push_back(given.rule->name);
            return {};
        default:
            return {};
    }
}

}  // namespace

ParsedViewerOptions parseViewerOptions(const std::vector<std::string>& argv) {
    ParsedViewerOptions parsed;
    ViewerOptions& options = parsed.options;
    // glutArgs starts with the program name, or "quillfen" for an empty vector, because glutInit
    // takes argv[0] first. Only the arguments after it go to the shared parser.
    options.glutArgs.push_back(argv.empty() ? "quillfen" : argv[0]);
    const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
    const CommandLine line = parseCommandLine(OPTIONS, args);
    parsed.error = line.error;
    if (!parsed.error.empty()) return parsed;
    options.help = givenOption(line, OPTION_HELP);
    options.version = givenOption(line, OPTION_VERSION);
    // With --help or --version the option values are never read. A malformed -geometry beside
    // --help therefore still prints the help, and only the shared parser's own errors are
    // reported.
    if (options.help || options.version) return parsed;
    for (const GivenOption& given : line.given) {
        // Options are read in the order given, and the first error ends parsing, leaving the later
        // options unread.
        parsed.error = readViewerOption(given, options);
        if (!parsed.error.empty()) return parsed;
    }
    return parsed;
}

std::string viewerHelpText() {
    return "Usage: quillfen [--points X0,Y0,...,QX,QY] [--box] [--hide-outlines] [GLUT options]\n"
           "\n"
           "Shows a cubic Bezier curve and the curve sample nearest to a query point Q, found\n"
           "on every frame by a best-first subdivision search; the regions it pruned fade\n"
           "from pale to deep blue.\n"
           "\n"
           "Options:\n" +
           optionHelpLines(OPTIONS) +
           "\n"
           "Controls:\n"
           "  left button, drag         moves the point under the pointer (Q wins a tie)\n"
           "  right button              puts the five start-up points back\n"
           "  Enter                     switches between capsules and rounded boxes\n"
           "  ` (backquote)             hides or shows the outlines\n"
           "  Escape                    quits\n"
           "\n"
           "Exit status:\n"
           "  0    success\n"
           "  1    GLUT could not start on the display (GLUT's own message)\n"
           "  2    usage error: unknown option, bad value, option given twice, bad --points\n"
           "  3    the display could not be opened, or the help could not be written\n";
}

}  // namespace quillfen
