#include "web/web_canvas.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// JavaScript bodies: clang-format would take them for C++ and split their operators.
// clang-format off

// The page hands its canvas to the module as Module.canvas; the context lives beside it.
// Sizes are CSS pixels; the backing store has devicePixelRatio device pixels for each.
EM_JS(void, qfBeginFrame, (int width, int height), {
    const canvas = Module['canvas'];
    const ratio = window.devicePixelRatio || 1;
    const w = Math.round(width * ratio);
    const h = Math.round(height * ratio);
    Module['qfStroke'] = null;
    Module['qfDashed'] = 0;
    if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        Module['qfCtx'] = null;
    }
    let ctx = Module['qfCtx'];
    if (!ctx) {
        ctx = canvas.getContext('2d', {alpha : false});
        Module['qfCtx'] = ctx;
    }
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, width, height);
    ctx.lineCap = 'butt';
    ctx.lineJoin = 'round';
    ctx.setLineDash([]);
});

// Strokes `count` positions (x, y pairs) from wasm memory as one path; a set flag in
// `moves` starts a subpath at its position. Colour strings are made once per colour.
EM_JS(void, qfStrokePath, (const double* positions, const std::uint8_t* moves, int count,
                           int color, double width, int dashed), {
    const ctx = Module['qfCtx'];
    const styles = Module['qfStyles'] || (Module['qfStyles'] = new Map());
    let style = styles.get(color);
    if (style === undefined) {
        style = 'rgb(' + (color >> 16) + ',' + ((color >> 8) & 255) + ',' + (color & 255) + ')';
        styles.set(color, style);
    }
    // The context reads its style back in another notation: remember what was set.
    if (Module['qfStroke'] !== style) {
        ctx.strokeStyle = style;
        Module['qfStroke'] = style;
    }
    if (ctx.lineWidth !== width) ctx.lineWidth = width;
    // Dashes of 4 and 3 pixels, as quillfen-path's SVG has them.
    if ((Module['qfDashed'] || 0) !== dashed) {
        ctx.setLineDash(dashed ? [4, 3] : []);
        Module['qfDashed'] = dashed;
    }
    const heap = Module['HEAPF64'];
    const flags = Module['HEAPU8'];
    const base = positions >> 3;
    ctx.beginPath();
    for (let i = 0; i < count; ++i) {
        const x = heap[base + 2 * i];
        const y = heap[base + 2 * i + 1];
        if (flags[moves + i])
            ctx.moveTo(x, y);
        else
            ctx.lineTo(x, y);
    }
    ctx.stroke();
});

EM_JS(void, qfDisc, (double x, double y, double diameter, int color), {
    const ctx = Module['qfCtx'];
    ctx.fillStyle = 'rgb(' + (color >> 16) + ',' + ((color >> 8) & 255) + ',' + (color & 255) + ')';
    ctx.beginPath();
    ctx.arc(x, y, diameter / 2, 0, 2 * Math.PI);
    ctx.fill();
});

// clang-format on

namespace quillfen {

void WebCanvas::beginFrame(const Scene& scene, const ViewTransform& view) {
    frameScene_ = scene;
    view_ = view;
    depth_ = 0;
    dashed_ = false;
    path_.clear();
    qfBeginFrame(scene.windowWidth, scene.windowHeight);
}

void WebCanvas::endFrame() {
    path_.flush();
}

void WebCanvas::stroke(const double* positions, const std::uint8_t* moves, int count, void* self) {
    const WebCanvas& canvas = *static_cast<const WebCanvas*>(self);
    qfStrokePath(positions, moves, count, canvas.color_, canvas.width_, canvas.dashed_ ? 1 : 0);
}

void WebCanvas::setColor(const Rgb& color) {
    const std::int32_t packed =
        colorChannel8(color.r) << 16 | colorChannel8(color.g) << 8 | colorChannel8(color.b);
    if (packed != color_) path_.flush();
    color_ = packed;
}

void WebCanvas::setLineWidth(double width) {
    if (width != width_) path_.flush();
    width_ = width;
}

void WebCanvas::setDashed(bool dashed) {
    if (dashed != dashed_) path_.flush();
    dashed_ = dashed;
}

void WebCanvas::begin(Primitive primitive) {
    primitive_ = primitive;
    if (primitive == Primitive::Points)
        path_.flush();
    else
        path_.beginBatch(primitive == Primitive::LineStrip);
}

void WebCanvas::vertex(double x, double y) {
    Point2 p = {x, y};
    const int applied = depth_ < TRANSFORM_DEPTH ? depth_ : TRANSFORM_DEPTH;
    for (int i = applied - 1; i >= 0; --i)
        p = {stack_[i].tx + stack_[i].s * p.x, stack_[i].ty + stack_[i].s * p.y};
    const Point2 w = sceneToWindow(frameScene_, view_, p);
    if (primitive_ == Primitive::Points)
        qfDisc(w.x, w.y, POINT_SIZE, color_);
    else
        path_.add(w);
}

void WebCanvas::end() {}

void WebCanvas::pushTransform(double tx, double ty, double s) {
    if (depth_ < TRANSFORM_DEPTH) stack_[depth_] = {tx, ty, s};
    ++depth_;
}

void WebCanvas::popTransform() {
    if (depth_ > 0) --depth_;
}

}  // namespace quillfen
