// path_batch.h — line segments and strips of one style, gathered into one path.
//
// The browser edition strokes a path with one call into JavaScript, which costs far
// more than a segment does; so consecutive batches of one colour and width share a
// path. Each vertex is stored with whether it starts a subpath: a strip's first vertex,
// every other vertex of separate segments. When PATH_CAPACITY vertices are waiting the
// path is handed to the stroke function and a new one begins where it stopped: a strip,
// or a segment whose first end was already stroked, carries on from its last vertex, so
// the segments stroked are exactly those the batches described. Fixed arrays; no
// allocation. No Emscripten here, so it is tested natively.
#pragma once

#include <cstdint>

#include "curve/point2.h"

namespace quillfen {

class PathBatch {
public:
    static constexpr int PATH_CAPACITY = 1024;
    // Receives `count` positions (x, y pairs) and a start-of-subpath flag for each.
    using StrokeFunction = void (*)(const double* positions, const std::uint8_t* moves, int count,
                                    void* context);

    PathBatch(StrokeFunction stroke, void* context) : stroke_(stroke), context_(context) {}

    // Starts a batch of separate segments (strip false) or of one connected strip.
    void beginBatch(bool strip) {
        strip_ = strip;
        batchVertices_ = 0;
    }

    void add(const Point2& p) {
        const bool moveTo = strip_ ? batchVertices_ == 0 : batchVertices_ % 2 == 0;
        if (count_ == PATH_CAPACITY) {
            flush();
            if (!moveTo) append(last_, true);
        }
        append(p, moveTo);
        ++batchVertices_;
    }

    // Strokes what is waiting (a lone subpath start draws nothing and is dropped).
    void flush() {
        if (count_ >= 2) stroke_(positions_, moves_, count_, context_);
        count_ = 0;
    }

    // Drops what is waiting without stroking it.
    void clear() {
        count_ = 0;
        batchVertices_ = 0;
    }

private:
    void append(const Point2& p, bool moveTo) {
        positions_[2 * count_] = p.x;
        positions_[2 * count_ + 1] = p.y;
        moves_[count_] = moveTo ? 1 : 0;
        ++count_;
        last_ = p;
    }

    StrokeFunction stroke_;
    void* context_;
    bool strip_ = false;
    int batchVertices_ = 0;  // vertices since beginBatch
    double positions_[2 * PATH_CAPACITY]{};
    std::uint8_t moves_[PATH_CAPACITY]{};
    int count_ = 0;
    Point2 last_{};  // the last vertex stored, where a cut path carries on
};

}  // namespace quillfen
