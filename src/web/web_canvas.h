// web_canvas.h — replays canvas calls on the page's HTML canvas through its 2D context.
//
// Vertices are mapped here, through the pushed transforms and then the view, to window
// positions in CSS pixels; the context itself only scales by devicePixelRatio. So line
// widths and point sizes stay in screen pixels at any zoom, and at ratio 1 a vertex
// lands exactly where the desktop viewer draws it. Colours are the window's 8-bit
// values (colorChannel8); points are filled discs POINT_SIZE pixels across.
//
// Lines and strips of one colour, width and dash collect in one PathBatch, stroked with one
// call into JavaScript when the colour, the width or the dash changes, points begin, the path is
// full, or the frame ends: an outline, its lines and its arcs, is one stroke.
// Transforms nest TRANSFORM_DEPTH deep; deeper pushes are counted but not applied.
// Nothing is allocated per call.
#pragma once

#include <cstdint>

#include "draw/canvas.h"
#include "draw/frame.h"
#include "interact/scene.h"
#include "interact/view.h"
#include "web/path_batch.h"

namespace quillfen {

class WebCanvas final : public Canvas {
public:
    static constexpr int TRANSFORM_DEPTH = 4;

    // Clears the page's canvas to white for a frame of `scene` seen through `view`;
    // sizes the backing store for the current devicePixelRatio first.
    void beginFrame(const Scene& scene, const ViewTransform& view);
    // Strokes what is still pending.
    void endFrame();

    void setColor(const Rgb& color) override;
    void setLineWidth(double width) override;
    void begin(Primitive primitive) override;
    void vertex(double x, double y) override;
    void end() override;
    void pushTransform(double tx, double ty, double s) override;
    void popTransform() override;
    void setDashed(bool dashed) override;

private:
    // Translate by (tx, ty) after scaling by s: what one pushTransform adds.
    struct Affine {
        double tx;
        double ty;
        double s;
    };

    static void stroke(const double* positions, const std::uint8_t* moves, int count, void* self);

    Scene frameScene_{};
    ViewTransform view_{};
    Affine stack_[TRANSFORM_DEPTH]{};
    int depth_ = 0;
    std::int32_t color_ = 0;  // 0xRRGGBB
    double width_ = 1.0;
    bool dashed_ = false;
    Primitive primitive_ = Primitive::Lines;
    PathBatch path_{stroke, this};  // window positions waiting to be stroked
};

}  // namespace quillfen
