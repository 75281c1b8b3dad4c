/*
 * Builds an SVG document as one growing string, body_, from the Canvas drawing calls, writing
 * coordinates unchanged so that the constructor's view box maps them to pixels. Rectangles gather
 * under a shared <g> that carries their stroke width. Every other kind of call closes that group
 * first, so it never wraps another element. Vertices are buffered between begin and end, and end
 * writes them out according to the primitive chosen at begin. document() appends the closing tags
 * to a copy, so body_ stays open for further drawing.
 */
#include "draw/path_svg_canvas.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace quillfen {

namespace {

// Appended to each stroked element and to the rectangle group's opening tag.
constexpr const char* NON_SCALING = " vector-effect=\"non-scaling-stroke\"";

// Shortest text that reads back to v.
void appendNumber(std::string& out, double v) {
    char buffer[32];
    // Thirty-two chars hold any shortest-form double, so r.ptr is the end of the written text.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

void appendPoint(std::string& out, Point2 p) {
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
}

void appendColor(std::string& out, const Rgb& c) {
    const int r = colorChannel8(c.r);
    const int g = colorChannel8(c.g);
    const int b = colorChannel8(c.b);
    // Only a colour whose three 8-bit channels are all 0 is written by name; any other, however
    // dark, goes out as rgb(R,G,B).
    if (r == 0 && g == 0 && b == 0) {
        out += "black";
        return;
    }
    out += "rgb(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")";
}

// The segments as SVG path data, every segment from its own start unless it starts
// where the last one ended.
void appendPathData(std::string& d, std::span<const Segment> segments) {
    // at holds where the previous segment ended; it starts as NaN, which equals no coordinate, so
    // the first segment always opens with M.
    Point2 at{std::nan(""), std::nan("")};
    for (const Segment& s : segments) {
        // A segment that starts elsewhere gets its own moveto: line (0,0)-(1,0) then line
        // (1,0)-(1,1) gives "M0 0 L1 0 L1 1", while a gap between them would put " M1 0" style
        // moveto before the second.
        if (!(s.p[0] == at)) {
            d += d.empty() ? "M" : " M";
            appendPoint(d, s.p[0]);
        }
        switch (s.kind) {
            case SegmentKind::Line:
                d += " L";
                appendPoint(d, s.p[1]);
                at = s.p[1];
                break;
            case SegmentKind::Quadratic:
                d += " Q";
                appendPoint(d, s.p[1]);
                d += ' ';
                appendPoint(d, s.p[2]);
                at = s.p[2];
                break;
            case SegmentKind::Cubic:
                d += " C";
                appendPoint(d, s.p[1]);
                d += ' ';
                appendPoint(d, s.p[2]);
                d += ' ';
                appendPoint(d, s.p[3]);
                at = s.p[3];
                break;
            case SegmentKind::Arc: {
                const EllipticalArc& a = s.arc;
                d += " A";
                appendNumber(d, a.rx);
                d += ' ';
                appendNumber(d, a.ry);
                d += ' ';
                // Rotation in degrees from the stored sine and cosine of the ellipse's angle;
                // atan2 keeps the quadrant, so cos -1 and sin 0 give 180.
                appendNumber(d, std::atan2(a.sinPhi, a.cosPhi) * (180.0 / std::numbers::pi));
                // Large-arc flag 1 only when the arc turns more than half a circle, sweep flag 1
                // only for a positive sweep, so a sweep of -3π/2 writes " 1 0 ". The arc's start
                // is p[0], reached by the moveto or the previous segment, and its end is p[1].
                d += std::fabs(a.sweep) > std::numbers::pi ? " 1" : " 0";
                d += a.sweep > 0.0 ? " 1 " : " 0 ";
                appendPoint(d, s.p[1]);
                at = s.p[1];
                break;
            }
        }
    }
}

}  // namespace

PathSvgCanvas::PathSvgCanvas(int size, double x0, double y0, double w, double h, double dotRadius)
    : dotRadius_(dotRadius) {
    body_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
            "\" height=\"" + std::to_string(size) + "\" viewBox=\"";
    // Each of the four numbers is followed by a space and the last space becomes the closing
    // quote: (0, 0, 10, 5) gives viewBox="0 0 10 5".
    for (double v : {x0, y0, w, h}) {
        appendNumber(body_, v);
        body_ += ' ';
    }
    body_.back() = '"';
    // The white background covers exactly the view box, in path units.
    body_ += " preserveAspectRatio=\"xMidYMid meet\">\n<rect x=\"";
    appendNumber(body_, x0);
    body_ += "\" y=\"";
    appendNumber(body_, y0);
    body_ += "\" width=\"";
    appendNumber(body_, w);
    body_ += "\" height=\"";
    appendNumber(body_, h);
    body_ += "\" fill=\"white\"/>\n";
}

void PathSvgCanvas::setColor(const Rgb& color) {
    color_ = color;
}

void PathSvgCanvas::setLineWidth(double width) {
    width_ = width;
}

void PathSvgCanvas::setDashed(bool dashed) {
    dashed_ = dashed;
}

// Does nothing without an open group, so every non-rectangle call can call it unconditionally.
void PathSvgCanvas::closeGroup() {
    if (!groupOpen_) return;
    body_ += "</g>\n";
    groupOpen_ = false;
}

// fill, stroke, width and dashes of a stroked element, and its end.
void PathSvgCanvas::appendStroke() {
    // The caller has already written the element's name and geometry; this adds colour, width and
    // dashes as they stand at the time of the call, then self-closes the element.
    body_ += " stroke=\"";
    appendColor(body_, color_);
    body_ += "\" stroke-width=\"";
    appendNumber(body_, width_);
    body_ += '"';
    if (dashed_) body_ += " stroke-dasharray=\"4 3\"";
    body_ += NON_SCALING;
    body_ += "/>\n";
}

void PathSvgCanvas::rectangle(double x0, double y0, double x1, double y1) {
    // Only a width change closes the group and opens a new one; a colour or dash change does not,
    // since each rect carries its own stroke colour and dashes.
    if (groupOpen_ && groupWidth_ != width_) closeGroup();
    if (!groupOpen_) {
        body_ += "<g fill=\"none\" stroke-width=\"";
        appendNumber(body_, width_);
        body_ += '"';
        body_ += NON_SCALING;
        body_ += ">\n";
        groupOpen_ = true;
        groupWidth_ = width_;
    }
    body_ += "<rect x=\"";
    appendNumber(body_, x0);
    body_ += "\" y=\"";
    appendNumber(body_, y0);
    body_ += "\" width=\"";
    // Width and height are taken as given from the corners: (1, 2) to (4, 6) gives width 3 and
    // height 4.
    appendNumber(body_, x1 - x0);
    body_ += "\" height=\"";
    appendNumber(body_, y1 - y0);
    body_ += "\" stroke=\"";
    appendColor(body_, color_);
    body_ += '"';
    if (dashed_) body_ += " stroke-dasharray=\"4 3\"";
    body_ += NON_SCALING;
    body_ += "/>\n";
}

void PathSvgCanvas::segments(std::span<const Segment> segments, double) {
    closeGroup();
    std::string d;
    // Path data is built in its own string, so an empty span still writes a path element, with d
    // empty.
    appendPathData(d, segments);
    body_ += "<path d=\"" + d + "\" fill=\"none\"";
    appendStroke();
}

void PathSvgCanvas::begin(Primitive primitive) {
    // Closes a rectangle group so batch elements never land inside it, and drops any vertices left
    // over from a begin without end.
    closeGroup();
    primitive_ = primitive;
    batch_.clear();
}

void PathSvgCanvas::vertex(double x, double y) {
    // Each vertex keeps the colour current when it was given; only Points use it, while lines and
    // strips take color_ as it stands at end.
    batch_.push_back({x, y, color_});
}

void PathSvgCanvas::end() {
    switch (primitive_) {
        case Primitive::Lines:
            // Vertices pair as 0-1, 2-3 and so on; i + 1 < size drops an unpaired last vertex, so
            // 5 vertices give 2 lines.
            for (std::size_t i = 0; i + 1 < batch_.size(); i += 2) {
                body_ += "<line x1=\"";
                appendNumber(body_, batch_[i].x);
                body_ += "\" y1=\"";
                appendNumber(body_, batch_[i].y);
                body_ += "\" x2=\"";
                appendNumber(body_, batch_[i + 1].x);
                body_ += "\" y2=\"";
                appendNumber(body_, batch_[i + 1].y);
                body_ += '"';
                appendStroke();
            }
            break;
        case Primitive::LineStrip:
            // A strip needs two vertices; with fewer, nothing is written.
            if (batch_.size() < 2) break;
            body_ += "<polyline points=\"";
            for (std::size_t i = 0; i < batch_.size(); ++i) {
                if (i > 0) body_ += ' ';
                appendNumber(body_, batch_[i].x);
                body_ += ',';
                appendNumber(body_, batch_[i].y);
            }
            body_ += "\" fill=\"none\"";
            appendStroke();
            break;
        case Primitive::Points:
            for (const Vertex& v : batch_) {
                body_ += "<circle cx=\"";
                appendNumber(body_, v.x);
                body_ += "\" cy=\"";
                appendNumber(body_, v.y);
                body_ += "\" r=\"";
                // The dot radius carries no non-scaling effect, so dots grow and shrink with the
                // view box scale, unlike strokes.
                appendNumber(body_, dotRadius_);
                body_ += "\" fill=\"";
                appendColor(body_, v.color);
                body_ += "\"/>\n";
            }
            break;
    }
    batch_.clear();
}

std::string PathSvgCanvas::document() const {
    // The group is closed only in the returned copy; body_ keeps it open so later rectangles of
    // the same width can still join it.
    return body_ + (groupOpen_ ? "</g>\n" : "") + "</svg>\n";
}

}  // namespace quillfen
