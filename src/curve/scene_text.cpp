#include "curve/scene_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace quillfen {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isSeparator(char c) {
    return isBlank(c) || c == ',';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    return pos;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// "inf", "infinity" or "nan", any case, after an optional '-': named so the message
// can say what is wrong with them.
bool namesNonFinite(std::string_view token) {
    if (!token.empty() && token[0] == '-') token.remove_prefix(1);
    return equalsIgnoringCase(token, "inf") || equalsIgnoringCase(token, "infinity") ||
           equalsIgnoringCase(token, "nan");
}

// The shape of a plain decimal: -? digits [. digits] [(e|E) [+-] digits], with at
// least one digit before the exponent.
bool isPlainDecimal(std::string_view token) {
    std::size_t pos = !token.empty() && token[0] == '-' ? 1 : 0;
    const std::size_t intStart = pos;
    pos = skipDigits(token, pos);
    std::size_t mantissaDigits = pos - intStart;
    if (pos < token.size() && token[pos] == '.') {
        const std::size_t fracStart = pos + 1;
        pos = skipDigits(token, fracStart);
        mantissaDigits += pos - fracStart;
    }
    if (mantissaDigits == 0) return false;
    if (pos < token.size() && (token[pos] == 'e' || token[pos] == 'E')) {
        ++pos;
        if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) ++pos;
        const std::size_t expStart = pos;
        pos = skipDigits(token, pos);
        if (pos == expStart) return false;
    }
    return pos == token.size();
}

// For a plain decimal whose value is out of the double range: true when it is too small
// (its first significant digit stands below the units place), false when too large.
// Exponents are clamped: anything past 10^9 is equally out of range.
[[maybe_unused]] bool isTooSmall(std::string_view token) {
    std::size_t pos = token[0] == '-' ? 1 : 0;
    long long firstDigitPlace = 0;  // decimal place of the first non-zero digit, units = 0
    bool found = false;
    long long place = static_cast<long long>(skipDigits(token, pos) - pos) - 1;
    for (; pos < token.size() && token[pos] != 'e' && token[pos] != 'E'; ++pos) {
        if (token[pos] == '.') continue;
        if (!found && token[pos] != '0') {
            firstDigitPlace = place;
            found = true;
        }
        --place;
    }
    long long exponent = 0;
    if (pos < token.size()) {
        ++pos;
        const bool negative = token[pos] == '-';
        if (token[pos] == '+' || token[pos] == '-') ++pos;
        for (; pos < token.size() && exponent < 1000000000LL; ++pos)
            exponent = exponent * 10 + (token[pos] - '0');
        if (negative) exponent = -exponent;
    }
    return firstDigitPlace + exponent < 0;
}

// The double nearest to a plain decimal; false when it is too large for a double.
bool toDouble(std::string_view token, double& value) {
#if defined(__cpp_lib_to_chars)
    const std::from_chars_result result =
        std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (!isTooSmall(token)) return false;
        value = token[0] == '-' ? -0.0 : 0.0;
    }
    return true;
#else
    // Without from_chars for doubles (Emscripten's libc++): strtod, whose C library
    // there always reads '.' as the decimal point. It rounds underflow to the nearest
    // double itself and returns HUGE_VAL on overflow.
    const std::string copy(token);
    value = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(value);
#endif
}

// Empty string when `token` is a valid coordinate (stored in `value`), else the message.
std::string readCoordinate(std::string_view token, double& value) {
    if (namesNonFinite(token))
        return std::string(NOT_FINITE_PROBLEM) + ": " + quotedForMessage(token);
    if (!isPlainDecimal(token)) return "not a number: " + quotedForMessage(token);
    if (!toDouble(token, value) || !withinCoordinateBound(value))
        return std::string(BEYOND_BOUND_PROBLEM) + ": " + quotedForMessage(token);
    return {};
}

}  // namespace

bool isSceneNumber(std::string_view token) {
    return isPlainDecimal(token);
}

std::string quotedForMessage(std::string_view text, std::size_t limit) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "'";
    const std::size_t shown = text.size() < limit ? text.size() : limit;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= ' ' && byte <= '~') {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    if (shown < text.size()) out += "...";
    out += '\'';
    return out;
}

SceneNumbers parseSceneNumbers(std::string_view text) {
    SceneNumbers out{};
    int count = 0;
    std::size_t pos = skipBlanks(text, 0);
    while (pos < text.size()) {
        if (text[pos] == ',') {
            out.error = "missing number before ','";
            return out;
        }
        std::size_t stop = pos;
        while (stop < text.size() && !isSeparator(text[stop])) ++stop;
        double value = 0.0;
        out.error = readCoordinate(text.substr(pos, stop - pos), value);
        if (!out.error.empty()) return out;
        // Counting goes on past ten so the message can say how many there were.
        if (count < SCENE_NUMBER_COUNT) out.numbers[static_cast<std::size_t>(count)] = value;
        ++count;

        pos = skipBlanks(text, stop);
        if (pos < text.size() && text[pos] == ',') {
            pos = skipBlanks(text, pos + 1);
            if (pos == text.size()) {
                out.error = "missing number after ','";
                return out;
            }
        }
    }
    if (count != SCENE_NUMBER_COUNT)
        out.error = "expected 10 numbers, found " + std::to_string(count);
    return out;
}

bool isSkippedLine(std::string_view line) {
    const std::size_t pos = skipBlanks(line, 0);
    return pos == line.size() || line[pos] == '#';
}

std::string strayArgumentMessage(std::string_view arg, bool afterPoints) {
    const std::string echoed = quotedForMessage(arg, ARGUMENT_ECHO_LIMIT);
    if (afterPoints && isSceneNumber(arg))
        return "--points: " + echoed +
               " is a separate argument; join the ten numbers with commas: "
               "--points X0,Y0,X1,Y1,X2,Y2,X3,Y3,QX,QY";
    if (arg.size() > 1 && arg[0] == '-' && !isSceneNumber(arg))
        return "unknown option " + echoed + " (see --help)";
    return "unexpected argument " + echoed + " (see --help)";
}

std::string readPointsOption(std::string_view text,
                             std::array<double, SCENE_NUMBER_COUNT>& numbers) {
    const SceneNumbers scene = parseSceneNumbers(text);
    if (!scene.error.empty()) return "--points: " + scene.error;
    numbers = scene.numbers;
    return {};
}

}  // namespace quillfen
