#include "web/web_canvas.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// The page hands its canvas to the module as Module.canvas; the context lives beside it.
// Sizes are CSS pixels; the backing store has devicePixelRatio device pixels for each.
EM_JS(void, qfBeginFrame, (int width, int height), {
    const canvas = Module['canvas'];
    const ratio = window.devicePixelRatio || 1;
    const w = Math.round(width * ratio);
    const h = Math.round(height * ratio);
    if (canvas.width != = w || canvas.height != = h) {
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
});

EM_JS(void, qfSetColor, (int r, int g, int b), {
    const ctx = Module['qfCtx'];
    const style = 'rgb(' + r + ',' + g + ',' + b + ')';
    ctx.strokeStyle = style;
    ctx.fillStyle = style;
});

EM_JS(void, qfSetLineWidth, (double width), { Module['qfCtx'].lineWidth = width; });

// Strokes `count` positions (x, y pairs) from wasm memory: as separate segments, or as
// one connected strip.
EM_JS(void, qfStroke, (const double* positions, int count, int strip), {
    const ctx = Module['qfCtx'];
    const heap = Module['HEAPF64'];
    const base = positions >> 3;
    ctx.beginPath();
    for (let i = 0; i < count; ++i) {
        const x = heap[base + 2 * i];
        const y = heap[base + 2 * i + 1];
        if (i == = 0 || (!strip&& i % 2 == = 0))
            ctx.moveTo(x, y);
        else
            ctx.lineTo(x, y);
    }
    ctx.stroke();
});

EM_JS(void, qfDisc, (double x, double y, double diameter), {
    const ctx = Module['qfCtx'];
    ctx.beginPath();
    ctx.arc(x, y, diameter / 2, 0, 2 * Math.PI);
    ctx.fill();
});

namespace quillfen {

void WebCanvas::beginFrame(const Scene& scene, const ViewTransform& view) {
    frameScene_ = scene;
    view_ = view;
    depth_ = 0;
    inBatch_ = false;
    count_ = 0;
    qfBeginFrame(scene.windowWidth, scene.windowHeight);
}

void WebCanvas::setColor(const Rgb& color) {
    qfSetColor(colorChannel8(color.r), colorChannel8(color.g), colorChannel8(color.b));
}

void WebCanvas::setLineWidth(double width) {
    qfSetLineWidth(width);
}

void WebCanvas::begin(Primitive primitive) {
    primitive_ = primitive;
    inBatch_ = true;
    count_ = 0;
}

void WebCanvas::vertex(double x, double y) {
    Point2 p = {x, y};
    for (int i = (depth_ < TRANSFORM_DEPTH ? depth_ : TRANSFORM_DEPTH) - 1; i >= 0; --i)
        p = {stack_[i].tx + stack_[i].s * p.x, stack_[i].ty + stack_[i].s * p.y};
    const Point2 w = sceneToWindow(frameScene_, view_, p);
    if (primitive_ == Primitive::Points) {
        qfDisc(w.x, w.y, POINT_SIZE);
        return;
    }
    if (count_ == BATCH_CAPACITY) flush();
    batch_[2 * count_] = w.x;
    batch_[2 * count_ + 1] = w.y;
    ++count_;
}

void WebCanvas::end() {
    if (inBatch_ && primitive_ != Primitive::Points) flush();
    inBatch_ = false;
    count_ = 0;
}

// Strokes the batch so far and keeps what the rest of it joins on to: a strip's last
// vertex, or a segment's unpaired first end.
void WebCanvas::flush() {
    const bool strip = primitive_ == Primitive::LineStrip;
    const int stroked = strip ? count_ : count_ - count_ % 2;
    if (stroked >= 2) qfStroke(batch_, stroked, strip ? 1 : 0);
    const int kept = strip ? (count_ > 0 ? 1 : 0) : count_ % 2;
    const int from = count_ - kept;
    for (int i = 0; i < kept; ++i) {
        batch_[2 * i] = batch_[2 * (from + i)];
        batch_[2 * i + 1] = batch_[2 * (from + i) + 1];
    }
    count_ = kept;
}

void WebCanvas::pushTransform(double tx, double ty, double s) {
    if (depth_ < TRANSFORM_DEPTH) stack_[depth_] = {tx, ty, s};
    ++depth_;
}

void WebCanvas::popTransform() {
    if (depth_ > 0) --depth_;
}

}  // namespace quillfen
