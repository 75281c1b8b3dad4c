// canvas.h — the drawing seam: the few primitives a Quillfen frame is made of.
//
// The core describes a frame through this interface and a backend replays it: the
// viewer's GL canvas one call to one GL call, the SVG canvas into a file, tests into
// a recording. Coordinates are scene units (origin at the window centre, y up),
// mapped through the current transform. Colours are RGB in [0, 1]; widths in pixels.
// Implementations must not allocate per call.
//
// A few shapes a backend may know better than its vertices (dashes, rectangles, the
// curves of a path) have defaults drawn with the primitives: a backend that can say
// them itself, as an SVG document can, overrides them.
#pragma once

#include <cmath>
#include <span>

#include "../path/segment.h"

namespace quillfen {

enum class Primitive { Lines, LineStrip, Points };

struct Rgb {
    double r;
    double g;
    double b;
};

// The 8-bit value a window shows for colour channel c: round(255 * c), clamped to
// 0..255 the way GL clamps colours. Backends that name colours in 8 bits use this.
inline int colorChannel8(double c) {
    if (!(c > 0.0)) return 0;
    if (c >= 1.0) return 255;
    return static_cast<int>(std::lround(c * 255.0));
}

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void setColor(const Rgb& color) = 0;
    virtual void setLineWidth(double width) = 0;
    // Vertices between begin and end form one batch of `primitive`.
    virtual void begin(Primitive primitive) = 0;
    virtual void vertex(double x, double y) = 0;
    virtual void end() = 0;
    // Pushes "translate by (tx, ty), then scale by s" on top of the current transform.
    virtual void pushTransform(double tx, double ty, double s) = 0;
    virtual void popTransform() = 0;

    // Lines drawn from here on are dashed (true) or solid. The default draws them solid.
    virtual void setDashed(bool) {}
    // The outline of the axis-aligned rectangle with corners (x0, y0) and (x1, y1); the
    // default: its four sides as one batch of Lines.
    virtual void rectangle(double x0, double y0, double x1, double y1);
    // The segments of a path, each from its start (a segment starting where the last one
    // ended carries on the same line), no drawn point farther than `tolerance` (canvas
    // units) from the segment. The default: line strips through points of each segment
    // at even steps of t, lines by their ends, curves and arcs in as many pieces as the
    // tolerance needs (by the bound on their second derivative), 1 to
    // MAX_SEGMENT_PIECES.
    virtual void segments(std::span<const Segment> segments, double tolerance);
};

inline constexpr int MAX_SEGMENT_PIECES = 64;

// The pieces the default flattening cuts a segment into for `tolerance`.
int segmentPieces(const Segment& segment, double tolerance);

// A canvas that draws nothing: for measuring the frame's own cost.
class NullCanvas final : public Canvas {
public:
    void setColor(const Rgb&) override {}
    void setLineWidth(double) override {}
    void begin(Primitive) override {}
    void vertex(double, double) override {}
    void end() override {}
    void pushTransform(double, double, double) override {}
    void popTransform() override {}
};

}  // namespace quillfen
