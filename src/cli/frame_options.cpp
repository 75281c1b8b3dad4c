#include "cli/frame_options.h"

#include <string_view>

#include "curve/scene_text.h"

namespace quillfen {
namespace {

enum class OptionId {
    Points,
    Box,
    Exact,
    Svg,
    HideOutlines,
    Width,
    Height,
    Batch,
    Summary,
    Help,
    Version
};

struct OptionSpec {
    OptionId id;
    const char* name;
    const char* valueName;  // nullptr for a flag
    const char* help;
};

// The options in the order --help lists them.
constexpr OptionSpec OPTIONS[] = {
    {OptionId::Points, "--points", "X0,Y0,...,QX,QY",
     "the scene (default: the viewer's start-up scene)"},
    {OptionId::Box, "--box", nullptr, "rounded boxes instead of capsules"},
    {OptionId::Exact, "--exact", nullptr, "add the exact nearest point and the search's error"},
    {OptionId::Svg, "--svg", "FILE", "write the frame as SVG to FILE ('-': stdout)"},
    {OptionId::HideOutlines, "--hide-outlines", nullptr, "leave the pruned regions out of the SVG"},
    {OptionId::Width, "--width", "W", "window width the SVG shows, 1 to 16384 (default 800)"},
    {OptionId::Height, "--height", "H", "window height the SVG shows, 1 to 16384 (default 800)"},
    {OptionId::Batch, "--batch", nullptr, "read scenes from standard input, one per line"},
    {OptionId::Summary, "--summary", nullptr, "with --batch: both bounds compared, one object"},
    {OptionId::Help, "--help", nullptr, "print this help and exit"},
    {OptionId::Version, "--version", nullptr, "print the version and exit"},
};
constexpr std::size_t OPTION_COUNT = sizeof(OPTIONS) / sizeof(OPTIONS[0]);

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& entry : OPTIONS)
        if (name == entry.name) return &entry;
    return nullptr;
}

bool isLongOption(std::string_view arg) {
    return arg.size() > 2 && arg.substr(0, 2) == "--";
}

// Echoed arguments may be paths or pasted text; long ones are cut in messages.
std::string echo(std::string_view text) {
    return quotedForMessage(text, ARGUMENT_ECHO_LIMIT);
}

// A window side: digits only, 1 to MAX_WINDOW_SIDE. Five digits are enough to reject
// anything larger without overflow.
bool readWindowSide(std::string_view text, int& side) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > MAX_WINDOW_SIDE) return false;
    side = value;
    return true;
}

// Stores the value of an option that takes one; returns the error, empty on success.
std::string applyValue(const OptionSpec& entry, std::string_view value, FrameOptions& options,
                       std::string& pointsText) {
    switch (entry.id) {
        case OptionId::Points:
            options.pointsGiven = true;
            pointsText = value;
            return {};
        case OptionId::Svg:
            if (value.empty()) return "--svg: the file name is empty";
            options.svgGiven = true;
            options.svgPath = value;
            return {};
        case OptionId::Width:
        case OptionId::Height: {
            int& side = entry.id == OptionId::Width ? options.width : options.height;
            if (readWindowSide(value, side)) return {};
            return std::string(entry.name) + ": " + echo(value) +
                   " is not a whole number from 1 to " + std::to_string(MAX_WINDOW_SIDE);
        }
        default:
            return {};
    }
}

void applyFlag(OptionId id, FrameOptions& options) {
    switch (id) {
        case OptionId::Box:
            options.box = true;
            break;
        case OptionId::Exact:
            options.exact = true;
            break;
        case OptionId::HideOutlines:
            options.hideOutlines = true;
            break;
        case OptionId::Batch:
            options.batch = true;
            break;
        case OptionId::Summary:
            options.summary = true;
            break;
        case OptionId::Help:
            options.help = true;
            break;
        case OptionId::Version:
            options.version = true;
            break;
        default:
            break;
    }
}

std::string combinationError(const FrameOptions& options) {
    if (options.batch && options.pointsGiven)
        return "--batch reads its scenes from standard input; it cannot take --points";
    if (options.batch && options.svgGiven)
        return "--svg writes a single frame; it cannot be used with --batch";
    if (options.summary && !options.batch) return "--summary needs --batch";
    if (options.summary && options.box)
        return "--summary reports capsules and rounded boxes side by side; leave out --box";
    return {};
}

}  // namespace

ParsedFrameOptions parseFrameOptions(const std::vector<std::string>& args) {
    ParsedFrameOptions parsed;
    FrameOptions& options = parsed.options;
    bool seen[OPTION_COUNT] = {};
    std::string pointsText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h") {
            options.help = true;
            return parsed;
        }
        if (!isLongOption(arg)) {
            parsed.error = strayArgumentMessage(arg, options.pointsGiven);
            return parsed;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* entry = findOption(name);
        if (entry == nullptr) {
            parsed.error = "unknown option " + echo(name) + " (see --help)";
            return parsed;
        }
        bool& given = seen[entry - OPTIONS];
        if (given) {
            parsed.error = std::string(entry->name) + " is given twice";
            return parsed;
        }
        given = true;
        if (entry->valueName == nullptr) {
            if (equals != std::string_view::npos) {
                parsed.error = std::string(entry->name) + " takes no value";
                return parsed;
            }
            applyFlag(entry->id, options);
            if (options.help || options.version) return parsed;
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && !isLongOption(args[i + 1])) {
            value = args[++i];
        } else {
            parsed.error = std::string(entry->name) + " needs a value: " + entry->name + " " +
                           entry->valueName;
            return parsed;
        }
        parsed.error = applyValue(*entry, value, options, pointsText);
        if (!parsed.error.empty()) return parsed;
    }
    if (options.pointsGiven) {
        parsed.error = readPointsOption(pointsText, options.points);
        if (!parsed.error.empty()) return parsed;
    }
    parsed.error = combinationError(options);
    return parsed;
}

std::string frameHelpText() {
    std::string text =
        "Usage: quillfen-frame [--points X0,Y0,...,QX,QY] [--box] [--exact] [--svg FILE]\n"
        "       quillfen-frame --batch [--summary] [--box] [--exact] < SCENES\n"
        "\n"
        "Runs Quillfen's nearest-point search on a cubic Bezier curve and a query point Q\n"
        "exactly as the viewer does for one frame, and prints its figures as one JSON line.\n"
        "\n"
        "Options:\n";
    constexpr std::size_t COLUMN = 28;
    for (const OptionSpec& entry : OPTIONS) {
        std::string left = std::string("  ") + entry.name;
        if (entry.valueName != nullptr) left += std::string(" ") + entry.valueName;
        left.resize(left.size() < COLUMN ? COLUMN : left.size() + 2, ' ');
        text += left + entry.help + "\n";
    }
    text +=
        "\n"
        "Scenes: ten numbers X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY (control points P0..P3, then Q)\n"
        "in scene units, origin at the window centre, y up, separated by commas and/or\n"
        "spaces (quote them if you use spaces). Each is a plain decimal: optional '-',\n"
        "digits, optional fraction and exponent (whose sign may be '+'); no leading '+',\n"
        "hex, inf or nan. Values too small for a double read as the nearest double (a\n"
        "subnormal or a signed zero). Coordinate bound: |value| <= 1e6. In --batch input,\n"
        "blank lines and lines starting with '#' are skipped, as is a UTF-8 byte-order mark.\n"
        "\n"
        "Exit status:\n"
        "  0    success\n"
        "  1    --batch: some line held no valid scene (every other line was answered)\n"
        "  2    usage error: unknown option, bad value, option given twice, bad --points,\n"
        "       options that do not go together\n"
        "  3    reading standard input, writing standard output or writing the SVG failed\n"
        "  141  killed by SIGPIPE: the reader of standard output stopped early (| head)\n";
    return text;
}

}  // namespace quillfen
