// affine_canvas.h — draws on another canvas through a map that may scale x and y apart.
//
// The canvas seam's own transforms scale both axes alike; a drawing made in y-down
// coordinates (a path's) needs y turned over on its way into the scene. Each vertex
// (x, y), after this canvas's own pushed transforms, reaches the inner canvas as
// (tx + sx * x, ty + sy * y). Transforms nest TRANSFORM_DEPTH deep here (deeper pushes
// are counted, not applied). Nothing is allocated.
#pragma once

#include "canvas.h"

namespace quillfen {

class AffineCanvas final : public Canvas {
public:
    static constexpr int TRANSFORM_DEPTH = 4;

    AffineCanvas(Canvas& inner, double tx, double ty, double sx, double sy)
        : inner_(inner), tx_(tx), ty_(ty), sx_(sx), sy_(sy) {}

    void setColor(const Rgb& color) override { inner_.setColor(color); }
    void setLineWidth(double width) override { inner_.setLineWidth(width); }
    void setDashed(bool dashed) override { inner_.setDashed(dashed); }
    void begin(Primitive primitive) override { inner_.begin(primitive); }
    void end() override { inner_.end(); }
    void vertex(double x, double y) override {
        const int applied = depth_ < TRANSFORM_DEPTH ? depth_ : TRANSFORM_DEPTH;
        for (int i = applied - 1; i >= 0; --i) {
            x = stack_[i].tx + stack_[i].s * x;
            y = stack_[i].ty + stack_[i].s * y;
        }
        inner_.vertex(tx_ + sx_ * x, ty_ + sy_ * y);
    }
    void pushTransform(double tx, double ty, double s) override {
        if (depth_ < TRANSFORM_DEPTH) stack_[depth_] = {tx, ty, s};
        ++depth_;
    }
    void popTransform() override {
        if (depth_ > 0) --depth_;
    }

private:
    struct Affine {
        double tx;
        double ty;
        double s;
    };
    Canvas& inner_;
    double tx_;
    double ty_;
    double sx_;
    double sy_;
    Affine stack_[TRANSFORM_DEPTH]{};
    int depth_ = 0;
};

}  // namespace quillfen
