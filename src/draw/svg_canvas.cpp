/*
 * Turns canvas calls into an SVG document held in a string. Each vertex is mapped through the top
 * of a transform stack into window pixels and buffered; end then writes the batch as elements for
 * the primitive chosen at begin. The line width in force at begin holds for the whole batch, and
 * line batches take the colour of their first vertex. document() returns a copy with the closing
 * tag, so drawing can go on.
 */
#include "draw/svg_canvas.h"

#include <charconv>
#include <system_error>

namespace quillfen {

namespace {

constexpr std::size_t NUMBER_BUFFER = 32;  // a shortest-form double needs at most 24 chars

// Shortest text that reads back to v; -0 is written as 0.
void appendNumber(std::string& out, double v) {
    if (v == 0.0) v = 0.0;
    char buffer[NUMBER_BUFFER];
    const std::to_chars_result result = std::to_chars(buffer, buffer + NUMBER_BUFFER, v);
    out.append(buffer, result.ptr);
}

void appendInt(std::string& out, long v) {
    char buffer[NUMBER_BUFFER];
    const std::to_chars_result result = std::to_chars(buffer, buffer + NUMBER_BUFFER, v);
    out.append(buffer, result.ptr);
}

// width="W" height="H"
void appendSize(std::string& out, int width, int height) {
    out += "width=\"";
    appendInt(out, width);
    out += "\" height=\"";
    appendInt(out, height);
    out += '"';
}

void appendColor(std::string& out, const Rgb& color) {
    out += "rgb(";
    appendInt(out, colorChannel8(color.r));
    out += ',';
    appendInt(out, colorChannel8(color.g));
    out += ',';
    appendInt(out, colorChannel8(color.b));
    out += ')';
}

}  // namespace

// The integer halves truncate: with a width of 801, scene x = 0 lands on pixel 400.
SvgCanvas::SvgCanvas(int width, int height) : halfWidth_(width / 2), halfHeight_(height / 2) {
    body_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    appendSize(body_, width, height);
    body_ += " viewBox=\"0 0 ";
    appendInt(body_, width);
    body_ += ' ';
    appendInt(body_, height);
    body_ += "\">\n<rect ";
    appendSize(body_, width, height);
    body_ += " fill=\"rgb(255,255,255)\"/>\n";
}

void SvgCanvas::setColor(const Rgb& color) {
    color_ = color;
}

void SvgCanvas::setLineWidth(double width) {
    lineWidth_ = width;
}

void SvgCanvas::begin(Primitive primitive) {
    primitive_ = primitive;
    // GL ignores a width change inside a batch, so the width at begin is the batch's.
    batchLineWidth_ = lineWidth_;
    batch_.clear();
}

void SvgCanvas::vertex(double x, double y) {
    // transforms_ starts with the identity, and popTransform never removes it, so back() is always
    // valid.
    const Transform& t = transforms_.back();
    const double sx = t.tx + t.s * x;
    const double sy = t.ty + t.s * y;
    // Window y runs down, so scene y is subtracted: under transform (10, 0, 2) in an 800x600
    // window, vertex (1, 1) becomes scene (12, 2) and pixel (412, 298).
    batch_.push_back({halfWidth_ + sx, halfHeight_ - sy, color_});
}

void SvgCanvas::end() {
    switch (primitive_) {
        case Primitive::Lines:
            writeLines();
            break;
        case Primitive::LineStrip:
            writeLineStrip();
            break;
        case Primitive::Points:
            writePoints();
            break;
    }
    batch_.clear();
}

void SvgCanvas::pushTransform(double tx, double ty, double s) {
    const Transform& t = transforms_.back();
    // Composes with the current transform: the new offset is the old transform applied to (tx,
    // ty), and the scales multiply, so pushing (10, 0, 2) then (1, 1, 3) gives (12, 2, 6).
    transforms_.push_back({t.tx + t.s * tx, t.ty + t.s * ty, t.s * s});
}

void SvgCanvas::popTransform() {
    if (transforms_.size() > 1) transforms_.pop_back();
}

std::string SvgCanvas::document() const {
    return body_ + "</svg>\n";
}

void SvgCanvas::writeStroke(const Rgb& color) {
    // The leading quote closes the d or points attribute that the caller left open.
    body_ += "\" fill=\"none\" stroke=\"";
    appendColor(body_, color);
    body_ += "\" stroke-width=\"";
    appendNumber(body_, batchLineWidth_);
    body_ += "\"/>\n";
}

void SvgCanvas::writeLines() {
    // Integer division drops an unpaired last vertex: 5 vertices give 2 pairs, and 1 vertex gives
    // nothing.
    const std::size_t pairs = batch_.size() / 2;
    if (pairs == 0) return;
    body_ += "<path d=\"";
    for (std::size_t i = 0; i < pairs * 2; ++i) {
        if (i > 0) body_ += ' ';
        // Even indices move and odd ones draw, so each pair is its own subpath within one path
        // element.
        body_ += i % 2 == 0 ? 'M' : 'L';
        appendNumber(body_, batch_[i].x);
        body_ += ' ';
        appendNumber(body_, batch_[i].y);
    }
    writeStroke(batch_.front().color);
}

void SvgCanvas::writeLineStrip() {
    if (batch_.size() < 2) return;
    body_ += "<polyline points=\"";
    for (std::size_t i = 0; i < batch_.size(); ++i) {
        if (i > 0) body_ += ' ';
        appendNumber(body_, batch_[i].x);
        body_ += ',';
        appendNumber(body_, batch_[i].y);
    }
    writeStroke(batch_.front().color);
}

void SvgCanvas::writePoints() {
    for (const PixelVertex& v : batch_) {
        body_ += "<circle cx=\"";
        appendNumber(body_, v.x);
        body_ += "\" cy=\"";
        appendNumber(body_, v.y);
        body_ += "\" r=\"";
        // A fixed radius in pixels, unaffected by the transform scale or the line width.
        appendNumber(body_, SVG_POINT_RADIUS);
        body_ += "\" fill=\"";
        appendColor(body_, v.color);
        body_ += "\"/>\n";
    }
}

}  // namespace quillfen
