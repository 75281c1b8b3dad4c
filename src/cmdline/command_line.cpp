/*
 * Parses an argument list against a table of OptionRule entries in one pass and stops at the first
 * error. Each argument is split at its first '=' and matched by name or alias. Its value comes
 * from after the '=' or from the next argument, and repeats, missing values and values given to
 * flags are refused. The accepted options are returned in argument order for the caller to apply.
 * optionHelpLines formats the same table into aligned --help lines, and givenOption asks whether
 * an id was seen.
 */
#include "cmdline/command_line.h"

#include "curve/scene_text.h"

namespace quillfen {
namespace {

constexpr std::string_view END_OF_OPTIONS = "--";

// Only a leading "--" counts, so "-" (standard input) and negative numbers such as "-1,2" can
// still be taken as values.
bool startsWithDashes(std::string_view arg) {
    return arg.substr(0, 2) == END_OF_OPTIONS;
}

// Linear search; the first rule whose name or alias matches wins.
const OptionRule* findOption(std::span<const OptionRule> table, std::string_view name) {
    for (const OptionRule& rule : table)
        if (name == rule.name || (rule.alias != nullptr && name == rule.alias)) return &rule;
    return nullptr;
}

std::string unknownOption(std::string_view name) {
    return "unknown option " + echoArgument(name) + " (see --help)";
}

// An argument that is no option and no value. `numberList` is the last option given
// whose value is a list of numbers, if any.
std::string strayArgument(std::string_view arg, const OptionRule* numberList, bool optionsEnded) {
    // A stray number after an option taking a number list most likely belongs to that list, so the
    // message carries the option's hint on joining values.
    if (numberList != nullptr && isSceneNumber(arg))
        return std::string(numberList->name) + ": " + echoArgument(arg) +
               " is a separate argument; " + numberList->joinHint;
    // A single dash followed by something other than a number reads as an unknown option. A lone
    // "-", a negative number, or anything after "--" is an unexpected argument.
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-' && !isSceneNumber(arg))
        return unknownOption(arg);
    return "unexpected argument " + echoArgument(arg) + " (see --help)";
}

}  // namespace

std::string echoArgument(std::string_view text) {
    return quotedForMessage(text, ARGUMENT_ECHO_LIMIT);
}

CommandLine parseCommandLine(std::span<const OptionRule> table,
                             const std::vector<std::string>& args) {
    CommandLine line;
    const OptionRule* numberList = nullptr;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // After "--" no argument is matched against the table, so any that follows is reported by
        // strayArgument.
        if (!optionsEnded && arg == END_OF_OPTIONS) {
            optionsEnded = true;
            continue;
        }
        // Splitting at the first '=' keeps later ones in the value: "--svg=a=b.svg" gives
        // "a=b.svg".
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionRule* rule = optionsEnded ? nullptr : findOption(table, name);
        if (rule == nullptr) {
            // "--bogus=1" is an unknown "--bogus"; "x=1" and "-5=" are no options at all.
            const bool looksLikeOption = !optionsEnded && startsWithDashes(name);
            line.error = looksLikeOption ? unknownOption(name)
                                         : strayArgument(arg, numberList, optionsEnded);
            return line;
        }
        // Duplicates are compared by rule, so an alias and its name count as the same option.
        for (const GivenOption& earlier : line.given) {
            if (earlier.rule == rule) {
                line.error = std::string(rule->name) + " is given twice";
                return line;
            }
        }
        const bool hasValue = equals != std::string_view::npos;
        if (rule->valueName == nullptr) {
            if (hasValue) {
                line.error = std::string(rule->name) + " takes no value";
                return line;
            }
            line.given.push_back({rule, {}});
            // Parsing ends at such an option, and the arguments after it are not checked.
            if (rule->endsReading) return line;
            continue;
        }
        std::string_view value;
        if (hasValue) {
            value = arg.substr(equals + 1);
        } else if (rule->valueOptional) {
            line.given.push_back({rule, {}, false});
            continue;
        } else if (i + 1 < args.size() && !startsWithDashes(args[i + 1])) {
            value = args[++i];
        } else {
            line.error =
                std::string(rule->name) + " needs a value: " + rule->name + " " + rule->valueName;
            return line;
        }
        line.given.push_back({rule, std::string(value), true});
        // Remembers the latest option with a join hint for strayArgument's message.
        if (rule->joinHint != nullptr) numberList = rule;
    }
    return line;
}

std::string optionHelpLines(std::span<const OptionRule> table) {
    // Wide enough for the longest entry, "--points X0,Y0,...,QX,QY", and two spaces.
    constexpr std::size_t COLUMN = 28;
    std::string text;
    for (const OptionRule& rule : table) {
        std::string left = "  ";
        if (rule.alias != nullptr) left += std::string(rule.alias) + ", ";
        left += rule.name;
        if (rule.valueName != nullptr && rule.valueOptional)
            left += std::string("[=") + rule.valueName + "]";
        else if (rule.valueName != nullptr)
            left += std::string(" ") + rule.valueName;
        // Example: "  --svg FILE" (12 characters) is padded to 28. An entry of 28 or more
        // characters gets two spaces instead.
        left.resize(left.size() < COLUMN ? COLUMN : left.size() + 2, ' ');
        text += left + rule.help + "\n";
    }
    return text;
}

// Matches by id, so an option given by its alias is found as well.
bool givenOption(const CommandLine& line, int id) {
    for (const GivenOption& given : line.given)
        if (given.rule->id == id) return true;
    return false;
}

}  // namespace quillfen
