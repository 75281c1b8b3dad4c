#include "curve/scene_text.h"

// The standard headers fast_float uses, first: its own includes of them, inside the
// namespace below, then add nothing.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <type_traits>

namespace quillfen {
namespace {

// fast_float, in this file's own namespace: the functions of it the compiler does not
// inline would otherwise be global symbols of the installed library, shared with any
// program that links it and has a fast_float of its own, another version perhaps.
#include <fast_float/fast_float.h>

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

// The double nearest to a plain decimal; false when it is too large for a double. One
// reader on every target, the page's WebAssembly included: fast_float rounds correctly
// whatever the length of the number, a value too small to be a double to the nearest
// subnormal or to zero of the number's sign, one too large to infinity. (Later
// releases also flag those two as out of range, the rounded value still stored.)
bool toDouble(std::string_view token, double& value) {
    const fast_float::from_chars_result result =
        fast_float::from_chars(token.data(), token.data() + token.size(), value);
    const bool read = result.ec == std::errc() || result.ec == std::errc::result_out_of_range;
    return read && result.ptr == token.data() + token.size() && std::isfinite(value);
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

std::string readQueryPoint(std::string_view text, Point2& q) {
    // The scene reader's rules for two numbers: eight zeros make up a scene's ten.
    std::string scene(text);
    scene += ",0,0,0,0,0,0,0,0";
    const SceneNumbers parsed = parseSceneNumbers(scene);
    if (!parsed.error.empty()) {
        const std::string_view counted = "expected 10 numbers, found ";
        if (parsed.error.rfind(counted, 0) == 0) {
            const int found = std::stoi(parsed.error.substr(counted.size()));
            return "expected 2 numbers X,Y, found " + std::to_string(found - 8);
        }
        return parsed.error;
    }
    q = {parsed.numbers[0], parsed.numbers[1]};
    return {};
}

}  // namespace quillfen
