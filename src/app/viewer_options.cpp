#include "app/viewer_options.h"

#include <string_view>

#include "curve/scene_text.h"

namespace quillfen {
namespace {

// GLUT's options: whether each takes the next argument as its value.
struct GlutOption {
    const char* name;
    bool takesValue;
};
constexpr GlutOption GLUT_OPTIONS[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

const GlutOption* findGlutOption(std::string_view arg) {
    for (const GlutOption& option : GLUT_OPTIONS)
        if (arg == option.name) return &option;
    return nullptr;
}

std::string echo(std::string_view text) {
    return quotedForMessage(text, ARGUMENT_ECHO_LIMIT);
}

struct Flag {
    const char* name;
    bool ViewerOptions::*field;
};
constexpr Flag FLAGS[] = {
    {"--box", &ViewerOptions::box},
    {"--hide-outlines", &ViewerOptions::hideOutlines},
    {"--help", &ViewerOptions::help},
    {"--version", &ViewerOptions::version},
};

// Reads one "--name[=value]" argument at args[i]; may consume args[i + 1] as --points'
// value. Returns the error, empty on success.
std::string readLongOption(const std::vector<std::string>& args, std::size_t& i,
                           ViewerOptions& options, std::string& pointsText) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    if (name == "--points") {
        if (options.pointsGiven) return "--points is given twice";
        options.pointsGiven = true;
        if (hasValue) {
            pointsText = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            pointsText = args[++i];
        } else {
            return "--points needs a value: --points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY";
        }
        return {};
    }
    for (const Flag& flag : FLAGS) {
        if (name != flag.name) continue;
        if (hasValue) return std::string(flag.name) + " takes no value";
        if (options.*flag.field) return std::string(flag.name) + " is given twice";
        options.*flag.field = true;
        return {};
    }
    return "unknown option " + echo(name) + " (see --help)";
}

}  // namespace

ParsedViewerOptions parseViewerOptions(const std::vector<std::string>& argv) {
    ParsedViewerOptions parsed;
    ViewerOptions& options = parsed.options;
    options.glutArgs.push_back(argv.empty() ? "quillfen" : argv[0]);
    std::string pointsText;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            parsed.error = readLongOption(argv, i, options, pointsText);
            if (!parsed.error.empty()) return parsed;
            if (options.help || options.version) return parsed;
            continue;
        }
        if (const GlutOption* glut = findGlutOption(arg)) {
            options.glutArgs.push_back(argv[i]);
            if (!glut->takesValue) continue;
            if (i + 1 == argv.size()) {
                parsed.error = std::string(glut->name) + " needs a value";
                return parsed;
            }
            options.glutArgs.push_back(argv[++i]);
            continue;
        }
        parsed.error = strayArgumentMessage(arg, options.pointsGiven);
        return parsed;
    }
    if (options.pointsGiven) parsed.error = readPointsOption(pointsText, options.points);
    return parsed;
}

std::string viewerHelpText() {
    return "Usage: quillfen [--points X0,Y0,...,QX,QY] [--box] [--hide-outlines] [GLUT options]\n"
           "\n"
           "Shows a cubic Bezier curve and the curve sample nearest to a query point Q, found\n"
           "on every frame by a best-first subdivision search; the regions it pruned fade\n"
           "from pale to deep blue.\n"
           "\n"
           "Options:\n"
           "  --points X0,Y0,...,QX,QY  the scene to open with (as quillfen-frame --points)\n"
           "  --box                     start with rounded boxes instead of capsules\n"
           "  --hide-outlines           start with the outlines hidden\n"
           "  --help                    print this help and exit\n"
           "  --version                 print the version and exit\n"
           "  -display DISPLAY          GLUT: the X display to open the window on\n"
           "  -geometry WxH+X+Y         GLUT: size and place (default 800x800+300+100)\n"
           "  -direct, -indirect, -iconic, -gldebug, -sync   GLUT's other options\n"
           "\n"
           "Controls:\n"
           "  left button, drag         moves the point under the pointer (Q wins a tie)\n"
           "  right button              puts the five start-up points back\n"
           "  Enter                     switches between capsules and rounded boxes\n"
           "  ` (backquote)             hides or shows the outlines\n"
           "  Escape                    quits\n"
           "\n"
           "Exit status: 0 success; 2 usage error (unknown option, bad value, bad --points).\n";
}

void applyViewerOptions(Scene& scene, const ViewerOptions& options) {
    if (options.pointsGiven) {
        for (std::size_t i = 0; i < SCENE_POINT_COUNT; ++i)
            scene.points[i] = {options.points[2 * i], options.points[2 * i + 1]};
    }
    scene.bound = options.box ? Bound::Box : Bound::Capsule;
    scene.hideOutlines = options.hideOutlines;
}

}  // namespace quillfen
