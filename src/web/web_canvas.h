// web_canvas.h — replays canvas calls on the page's HTML canvas through its 2D context.
//
// Vertices are mapped here, through the pushed transforms and then the view, to window
// positions in CSS pixels; the context itself only scales by devicePixelRatio. So line
// widths and point sizes stay in screen pixels at any zoom, and at ratio 1 a vertex
// lands exactly where the desktop viewer draws it. Colours are the window's 8-bit
// values (colorChannel8); points are filled discs POINT_SIZE pixels across.
//
// Line batches collect up to BATCH_CAPACITY vertices in a fixed buffer and are stroked
// with one call into JavaScript; a longer batch is stroked in parts (a strip repeats
// its last vertex). Transforms nest TRANSFORM_DEPTH deep; deeper pushes are ignored.
// Nothing is allocated per call.
#pragma once

#include "app/view.h"
#include "curve/scene.h"
#include "draw/canvas.h"
#include "draw/frame.h"

namespace quillfen {

class WebCanvas final : public Canvas {
public:
    static constexpr int BATCH_CAPACITY = 256;
    static constexpr int TRANSFORM_DEPTH = 4;

    // Clears the page's canvas to white for a frame of `scene` seen through `view`;
    // sizes the backing store for the current devicePixelRatio first.
    void beginFrame(const Scene& scene, const ViewTransform& view);

    void setColor(const Rgb& color) override;
    void setLineWidth(double width) override;
    void begin(Primitive primitive) override;
    void vertex(double x, double y) override;
    void end() override;
    void pushTransform(double tx, double ty, double s) override;
    void popTransform() override;

private:
    // Translate by (tx, ty) after scaling by s: what one pushTransform adds.
    struct Affine {
        double tx;
        double ty;
        double s;
    };

    void flush();

    Scene frameScene_{};
    ViewTransform view_{};
    Affine stack_[TRANSFORM_DEPTH]{};
    int depth_ = 0;  // pushes beyond the first TRANSFORM_DEPTH are counted, not kept
    Primitive primitive_ = Primitive::Lines;
    bool inBatch_ = false;
    // Window positions of the batch so far, x then y.
    double batch_[2 * BATCH_CAPACITY]{};
    int count_ = 0;
};

}  // namespace quillfen
