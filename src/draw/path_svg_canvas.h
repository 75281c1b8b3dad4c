// path_svg_canvas.h — replays a drawing in a path's own coordinates as an SVG document
// (quillfen-path's --svg).
//
// The document is `size` x `size` pixels showing the view box (x0, y0, w, h) of the
// path's coordinates, y down, on a white rectangle; strokes keep their width in pixels
// whatever the scale (vector-effect="non-scaling-stroke"). What each call becomes:
//   rectangle         a <rect>; consecutive rectangles of one width share a <g> that
//                     gives it, so each carries only its colour (and dashes);
//   segments          one <path> with the segments as SVG path data: lines, quadratics,
//                     cubics and arcs as they are, never flattened (no tolerance needed);
//   Lines             a <line> for each pair of vertices;
//   LineStrip         a <polyline>;
//   Points            a disc of radius `dotRadius` (path units) for each vertex, in the
//                     colour it was given.
// Colours print as rgb(R,G,B) of their 8-bit values, black by name; dashed strokes
// as stroke-dasharray="4 3". Numbers print in their shortest round-trip form. Like
// SvgCanvas this one allocates (it builds a document) and pushes no transforms: a
// push or pop is ignored, as nothing drawn here needs one.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace quillfen {

class PathSvgCanvas final : public Canvas {
public:
    PathSvgCanvas(int size, double x0, double y0, double w, double h, double dotRadius);

    void setColor(const Rgb& color) override;
    void setLineWidth(double width) override;
    void begin(Primitive primitive) override;
    void vertex(double x, double y) override;
    void end() override;
    void pushTransform(double, double, double) override {}
    void popTransform() override {}
    void setDashed(bool dashed) override;
    void rectangle(double x0, double y0, double x1, double y1) override;
    void segments(std::span<const Segment> segments, double tolerance) override;

    // The complete document so far, closing tags included; drawing may continue after.
    std::string document() const;

private:
    struct Vertex {
        double x;
        double y;
        Rgb color;
    };
    void closeGroup();
    void appendStroke();

    std::string body_;
    bool groupOpen_ = false;
    double groupWidth_ = 0.0;
    double dotRadius_;
    Rgb color_{0.0, 0.0, 0.0};
    double width_ = 1.0;
    bool dashed_ = false;
    Primitive primitive_ = Primitive::Lines;
    std::vector<Vertex> batch_;
};

}  // namespace quillfen
