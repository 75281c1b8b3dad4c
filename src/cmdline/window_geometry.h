// window_geometry.h — the viewer's -geometry, read by X's rules before GLUT sees it.
//
// The grammar is X's geometry string (XParseGeometry's), [=][W][xH][{+-}X[{+-}Y]]:
// "600x600", "=600x600+10+20", "+10+20", "-0-0", "600x600-0+0", even "600" or
// "x600". An offset after '-' counts from the right (or bottom) edge of the screen.
// Two things X lets through are refused here, because they could only end in a
// failure inside the X server or the GL driver: a side outside 1..MAX_WINDOW_SIDE
// (the range of quillfen-frame's --width), and a sign or nothing where X reads a
// number after 'x', '+' or '-' ("600x-5", "+-5", "600x"). Offsets go up to
// MAX_WINDOW_OFFSET, the largest coordinate an X window can have.
//
// glutGeometry writes the geometry out in full, with the viewer's defaults for what
// it leaves out, so GLUT is always handed width, height and both offsets. No X here:
// the unit tests reach it.
#pragma once

#include <string>
#include <string_view>

namespace quillfen {

inline constexpr int MAX_WINDOW_OFFSET = 32767;

struct XGeometry {
    bool widthGiven = false;
    bool heightGiven = false;
    bool xGiven = false;
    bool yGiven = false;
    int width = 0;
    int height = 0;
    int x = 0;  // the offset's size; its sign is in xFromRight
    int y = 0;
    bool xFromRight = false;   // "-X": the window's right edge X pixels from the screen's
    bool yFromBottom = false;  // "-Y": likewise from the bottom
};

// Reads `text`; returns "" or the one-line message, "-geometry: 'banana' is not ...".
std::string parseXGeometry(std::string_view text, XGeometry& geometry);

// "WxH+X+Y" (or with '-') for glutInit: what `geometry` gives, and the defaults for
// what it leaves out.
std::string glutGeometry(const XGeometry& geometry, int defaultWidth, int defaultHeight,
                         int defaultX, int defaultY);

}  // namespace quillfen
