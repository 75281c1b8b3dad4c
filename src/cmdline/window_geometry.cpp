#include "cmdline/window_geometry.h"

#include "cmdline/command_line.h"
#include "cmdline/scene_options.h"

namespace quillfen {
namespace {

// Beyond every bound here, and small enough that one more digit cannot overflow.
constexpr int SATURATED = 1000000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of at least one digit at `pos`; the value saturates at SATURATED so that
// any number of digits (leading zeros included) reads without overflow.
bool readNumber(std::string_view text, std::size_t& pos, int& value) {
    const std::size_t start = pos;
    value = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > SATURATED) value = SATURATED;
    }
    return pos > start;
}

// An offset after its sign: "+10" or "-0".
bool readOffset(std::string_view text, std::size_t& pos, bool& given, int& value, bool& negative) {
    if (pos == text.size() || (text[pos] != '+' && text[pos] != '-')) return true;
    negative = text[pos] == '-';
    ++pos;
    given = true;
    return readNumber(text, pos, value);
}

bool readShape(std::string_view text, XGeometry& g) {
    std::size_t pos = !text.empty() && text[0] == '=' ? 1 : 0;
    if (pos == text.size()) return false;
    // As X: a width unless the string goes on with 'x', '+' or '-' ("X600" is no geometry).
    if (text[pos] != 'x' && text[pos] != '+' && text[pos] != '-') {
        if (!readNumber(text, pos, g.width)) return false;
        g.widthGiven = true;
    }
    if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
        ++pos;
        if (!readNumber(text, pos, g.height)) return false;
        g.heightGiven = true;
    }
    if (!readOffset(text, pos, g.xGiven, g.x, g.xFromRight)) return false;
    if (g.xGiven && !readOffset(text, pos, g.yGiven, g.y, g.yFromBottom)) return false;
    return pos == text.size();
}

void appendOffset(std::string& text, int offset, bool negative) {
    text += negative ? '-' : '+';
    text += std::to_string(offset);
}

}  // namespace

std::string parseXGeometry(std::string_view text, XGeometry& geometry) {
    XGeometry g;
    const std::string start = "-geometry: " + echoArgument(text);
    if (!readShape(text, g))
        return start + " is not a geometry such as 600x600, =600x600+10+20 or -0-0";
    const bool sidesFit = (!g.widthGiven || (g.width >= 1 && g.width <= MAX_WINDOW_SIDE)) &&
                          (!g.heightGiven || (g.height >= 1 && g.height <= MAX_WINDOW_SIDE));
    if (!sidesFit)
        return start + ": width and height must be from 1 to " + std::to_string(MAX_WINDOW_SIDE);
    if (g.x > MAX_WINDOW_OFFSET || g.y > MAX_WINDOW_OFFSET)
        return start + ": offsets must be from 0 to " + std::to_string(MAX_WINDOW_OFFSET);
    geometry = g;
    return {};
}

std::string glutGeometry(const XGeometry& geometry, int defaultWidth, int defaultHeight,
                         int defaultX, int defaultY) {
    std::string text = std::to_string(geometry.widthGiven ? geometry.width : defaultWidth);
    text += 'x';
    text += std::to_string(geometry.heightGiven ? geometry.height : defaultHeight);
    appendOffset(text, geometry.xGiven ? geometry.x : defaultX,
                 geometry.xGiven && geometry.xFromRight);
    appendOffset(text, geometry.yGiven ? geometry.y : defaultY,
                 geometry.yGiven && geometry.yFromBottom);
    return text;
}

}  // namespace quillfen
