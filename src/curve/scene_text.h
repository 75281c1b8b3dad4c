// scene_text.h — a scene written as text: ten numbers X0 Y0 X1 Y1 X2 Y2 X3 Y3 QX QY.
//
// The one reader of scenes for every front end: quillfen-frame's --points and batch
// lines, the viewer's --points, the browser edition's link. Numbers are separated by a
// comma, by whitespace (space, tab, carriage return) or by a comma with whitespace
// around it; whitespace may also lead and trail. An empty field (two commas in a row,
// a comma at either end) is an error. A number is a plain decimal, read whole: an
// optional '-', digits with an optional fraction, an optional exponent whose sign may
// be '+' (`-12.5`, `3e2`, `.5`, `1.`). No leading '+', no hexadecimal, no "inf" or
// "nan"; the locale never matters. A value too small for a double reads as what the
// nearest double is (a subnormal, or zero with the number's sign), like any other
// rounding. Every coordinate must lie within +-COORDINATE_BOUND (cubic.h).
//
// Only the error message allocates.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cubic.h"

namespace quillfen {

// A scene is ten numbers: X0, Y0, ..., X3, Y3 of the control points, then QX, QY.
inline constexpr int SCENE_NUMBER_COUNT = 10;

inline constexpr std::size_t QUOTED_TOKEN_LIMIT = 32;  // longer bad tokens are cut in messages

struct SceneNumbers {
    std::array<double, SCENE_NUMBER_COUNT> numbers;  // X0..QY; meaningful only without error
    std::string error;                               // empty when the text held a valid scene
};

// Reads the ten numbers of a scene; on failure `error` names the first problem.
SceneNumbers parseSceneNumbers(std::string_view text);

// Reads a query point "X,Y" (or "X Y") by the same rules (quillfen-path's --query and
// batch lines, the page's path link); returns "" or the message, and sets q only on
// success.
std::string readQueryPoint(std::string_view text, Point2& q);

// True for the lines batch input skips: blank, or '#' as the first non-blank character.
bool isSkippedLine(std::string_view line);

// True when `token` has the shape of one number of a scene (a plain decimal, as above),
// whatever its size. Front ends use it to recognise numbers given as separate arguments.
bool isSceneNumber(std::string_view token);

// `text` between single quotes, cut to `limit` bytes ("..." marks the cut), every byte
// outside printable ASCII and every backslash escaped (\x01, \xff, \\): safe to print
// to a terminal whatever the text held. Paths pass a larger limit than tokens.
std::string quotedForMessage(std::string_view text, std::size_t limit = QUOTED_TOKEN_LIMIT);

}  // namespace quillfen
