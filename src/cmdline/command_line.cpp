#include "cmdline/command_line.h"

#include "curve/scene_text.h"

namespace quillfen {
namespace {

constexpr std::string_view END_OF_OPTIONS = "--";

bool startsWithDashes(std::string_view arg) {
    return arg.substr(0, 2) == END_OF_OPTIONS;
}

const OptionSpec* findOption(std::span<const OptionSpec> table, std::string_view name) {
    for (const OptionSpec& spec : table)
        if (name == spec.name || (spec.alias != nullptr && name == spec.alias)) return &spec;
    return nullptr;
}

std::string unknownOption(std::string_view name) {
    return "unknown option " + echoArgument(name) + " (see --help)";
}

// An argument that is no option and no value. `numberList` is the last option given
// whose value is a list of numbers, if any.
std::string strayArgument(std::string_view arg, const OptionSpec* numberList, bool optionsEnded) {
    if (numberList != nullptr && isSceneNumber(arg))
        return std::string(numberList->name) + ": " + echoArgument(arg) +
               " is a separate argument; " + numberList->joinHint;
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-' && !isSceneNumber(arg))
        return unknownOption(arg);
    return "unexpected argument " + echoArgument(arg) + " (see --help)";
}

}  // namespace

std::string echoArgument(std::string_view text) {
    return quotedForMessage(text, ARGUMENT_ECHO_LIMIT);
}

CommandLine parseCommandLine(std::span<const OptionSpec> table,
                             const std::vector<std::string>& args) {
    CommandLine line;
    const OptionSpec* numberList = nullptr;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnded && arg == END_OF_OPTIONS) {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* spec = optionsEnded ? nullptr : findOption(table, name);
        if (spec == nullptr) {
            // "--bogus=1" is an unknown "--bogus"; "x=1" and "-5=" are no options at all.
            const bool looksLikeOption = !optionsEnded && startsWithDashes(name);
            line.error = looksLikeOption ? unknownOption(name)
                                         : strayArgument(arg, numberList, optionsEnded);
            return line;
        }
        for (const GivenOption& earlier : line.given) {
            if (earlier.spec == spec) {
                line.error = std::string(spec->name) + " is given twice";
                return line;
            }
        }
        const bool hasValue = equals != std::string_view::npos;
        if (spec->valueName == nullptr) {
            if (hasValue) {
                line.error = std::string(spec->name) + " takes no value";
                return line;
            }
            line.given.push_back({spec, {}});
            if (spec->endsReading) return line;
            continue;
        }
        std::string_view value;
        if (hasValue) {
            value = arg.substr(equals + 1);
        } else if (spec->valueOptional) {
            line.given.push_back({spec, {}, false});
            continue;
        } else if (i + 1 < args.size() && !startsWithDashes(args[i + 1])) {
            value = args[++i];
        } else {
            line.error =
                std::string(spec->name) + " needs a value: " + spec->name + " " + spec->valueName;
            return line;
        }
        line.given.push_back({spec, std::string(value), true});
        if (spec->joinHint != nullptr) numberList = spec;
    }
    return line;
}

std::string optionHelpLines(std::span<const OptionSpec> table) {
    // Wide enough for the longest entry, "--points X0,Y0,...,QX,QY", and two spaces.
    constexpr std::size_t COLUMN = 28;
    std::string text;
    for (const OptionSpec& spec : table) {
        std::string left = "  ";
        if (spec.alias != nullptr) left += std::string(spec.alias) + ", ";
        left += spec.name;
        if (spec.valueName != nullptr && spec.valueOptional)
            left += std::string("[=") + spec.valueName + "]";
        else if (spec.valueName != nullptr)
            left += std::string(" ") + spec.valueName;
        left.resize(left.size() < COLUMN ? COLUMN : left.size() + 2, ' ');
        text += left + spec.help + "\n";
    }
    return text;
}

}  // namespace quillfen
