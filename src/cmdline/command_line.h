// command_line.h — the option grammar both programs share, read from a table.
//
// Each program declares its options as a table of OptionRule (name, alias, value,
// help line) and hands it, with the arguments after the program name, to
// parseCommandLine. The grammar, the same for quillfen and quillfen-frame:
//   - An option is its name ("--box", or an X-style name such as "-geometry") or its
//     alias ("-h"). Names are whole: no abbreviations, no bundled single letters.
//   - An option that takes a value takes it as "NAME=VALUE" or as the next argument, so
//     "--points -225,-225,..." and "-geometry -0-0" work. The next argument is never
//     taken if it begins with "--" (another option, or the "--" marker): "--svg --box"
//     and "--points --" are "needs a value". A value that begins with "--" is written
//     "--svg=--odd.svg".
//   - An option whose value is optional ("--all-nearest[=TOL]") takes it only as
//     "NAME=VALUE", never from the next argument.
//   - A flag given a value ("--box=1") is an error, and so is any option given twice.
//   - "--" ends the options. Neither program takes operands, so any argument after it
//     is an unexpected argument; a "--" at the end changes nothing.
//   - An argument that is no option is an "unknown option" when it looks like one ('-'
//     and more, and not a number), else an "unexpected argument"; a number after an
//     option whose value is a list of numbers (--points) gets the hint to join them.
//   - An option marked endsReading (--help, --version) stops the reading where it
//     stands: what follows it is not read, and the program checks no value before it.
// The parser checks the shape of the line only, and the first fault on it wins. The
// program then reads the values in order (readSceneOption, its own), so a bad value
// is reported only on a line whose shape is right: ten numbers typed apart after
// --points get the hint to join them rather than a count.
//
// Messages are one line in the program's voice, without the "PROGRAM: " prefix the
// caller puts in front; echoed arguments are cut and have their control bytes escaped.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// How many bytes of a command-line argument the programs echo in a message.
inline constexpr std::size_t ARGUMENT_ECHO_LIMIT = 64;

struct OptionRule {
    int id;                          // what the program calls it (below, scene_options.h)
    const char* name;                // "--box", "-geometry"
    const char* valueName;           // "FILE" for an option that takes a value; nullptr: a flag
    const char* help;                // its line in --help
    const char* alias = nullptr;     // another spelling ("-h"), listed first in --help
    bool endsReading = false;        // --help, --version
    const char* joinHint = nullptr;  // a list of numbers: how to write ones typed apart
    bool valueOptional = false;      // the value may be left out (then only NAME=VALUE)
};

// Option ids are the programs' own, except these two, which both programs share.
inline constexpr int OPTION_HELP = 1;
inline constexpr int OPTION_VERSION = 2;

inline constexpr OptionRule HELP_OPTION = {
    OPTION_HELP, "--help", nullptr, "print this help and exit", "-h", true};
inline constexpr OptionRule VERSION_OPTION = {
    OPTION_VERSION, "--version", nullptr, "print the version and exit", nullptr, true};

struct GivenOption {
    const OptionRule* rule;   // points into the program's table
    std::string value;        // empty for a flag
    bool valueGiven = false;  // a value came with it ("NAME=" gives an empty one)
};

struct CommandLine {
    std::vector<GivenOption> given;  // in the order given, each option at most once
    std::string error;               // empty when the line had the right shape
};

CommandLine parseCommandLine(std::span<const OptionRule> table,
                             const std::vector<std::string>& args);

// True when the option with this id is on the line: OPTION_HELP or OPTION_VERSION,
// for which a program prints and exits without reading its other options.
bool givenOption(const CommandLine& line, int id);

// The table as --help lists it: "  -h, --help   print this help and exit", one line
// per option, the help lines starting in one column.
std::string optionHelpLines(std::span<const OptionRule> table);

// `text` quoted for a message, cut at ARGUMENT_ECHO_LIMIT bytes.
std::string echoArgument(std::string_view text);

}  // namespace quillfen
