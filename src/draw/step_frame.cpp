/*
 * Draws one step of a recorded search as layered canvas calls, back to front, so later pieces
 * cover earlier ones. drawPiece and drawCircle set width and colour before each shape, because the
 * canvas keeps both as state between calls. The trace supplies the retired outlines, the queue,
 * the last expansion and the best sample at step k. The final step repeats the finished frame's
 * calls instead.
 */
#include "draw/step_frame.h"

#include <algorithm>
#include <numbers>

#include "draw/frame.h"

namespace quillfen {

namespace {

void drawPiece(Canvas& canvas, Bound bound, const SearchNode& node, const Rgb& color,
               double width) {
    canvas.setLineWidth(width);
    canvas.setColor(color);
    drawRegion(canvas, bound, node);
}

// A circle of radius r around c; none for a radius that is not positive (a key below
// zero: Q lies inside the region).
void drawCircle(Canvas& canvas, const Point2& c, double r, const Rgb& color, double width) {
    // Written as !(r > 0) so that a NaN radius is skipped too.
    if (!(r > 0.0)) return;
    canvas.setLineWidth(width);
    canvas.setColor(color);
    drawArc(canvas, c.x, c.y, r, 0.0, 2.0 * std::numbers::pi);
}

}  // namespace

int drawTraceStep(Canvas& canvas, const Cubic& curve, const SearchTrace& trace, int k,
                  const OutlineStyle& style, const BernsteinTable& table, int markedNode) {
    k = std::clamp(k, 0, trace.stepCount);
    const Bound bound = trace.bound;
    const Point2 q = trace.q;
    // Keeps the caller's hidden flag and colours but takes the trace's bound.
    const OutlineStyle retiredStyle = {bound, style.hidden, style.colors};

    int outlineCount = 0;
    // Outlines are taken in recorded order and the loop stops at the first one retired after step
    // k; outlineCount goes to each drawOutline call and is returned.
    for (int i = 0; i < trace.retiredCount && trace.retired[i].step <= k; ++i)
        drawOutline(canvas, retiredStyle, outlineCount, trace.nodes[trace.retired[i].node]);

    const TraceSample& best = traceBestAt(trace, k);
    if (k == trace.stepCount) {
        // The finished search, as drawFrame draws it after a fresh search: with no
        // sample in reach the connector goes to the origin, where the best point starts.
        drawConnector(canvas, q, best.found ? best.point : Point2{0.0, 0.0});
        drawCurve(canvas, curve, table);
        drawPoints(canvas, curve, q);
        return outlineCount;
    }

    int queue[QUEUE_CAPACITY];
    const int waiting = traceQueueAt(trace, k, queue);
    const int next = traceNextSplit(trace, k);
    // The piece split next is left out here so it is drawn once, later, in NEXT_COLOR above the
    // rest.
    for (int i = 0; i < waiting; ++i)
        if (queue[i] != next)
            drawPiece(canvas, bound, trace.nodes[queue[i]], QUEUE_COLOR, QUEUE_WIDTH);

    // Step k shows expansion k, recorded at steps[k - 1]; step 0 has no split, no halves and no
    // midpoint.
    const TraceStep* last = k > 0 ? &trace.steps[k - 1] : nullptr;
    if (last != nullptr) {
        drawPiece(canvas, bound, trace.nodes[last->split], SPLIT_COLOR, SPLIT_WIDTH);
        for (int c = 0; c < 2; ++c) {
            const SearchNode& child = trace.nodes[last->children[c]];
            const Rgb& color = last->queued[c] ? QUEUE_COLOR : DISCARDED_COLOR;
            drawPiece(canvas, bound, child, color, CHILD_WIDTH);
            drawCircle(canvas, q, child.key, color, KEY_CIRCLE_WIDTH);
        }
    }
    if (best.found) drawCircle(canvas, q, best.distance, CONNECTOR_COLOR, KEY_CIRCLE_WIDTH);
    if (next >= 0) drawPiece(canvas, bound, trace.nodes[next], NEXT_COLOR, NEXT_WIDTH);
    // An index outside 0..nodeCount-1, such as the default -1, marks nothing.
    if (markedNode >= 0 && markedNode < trace.nodeCount)
        drawPiece(canvas, bound, trace.nodes[markedNode], MARK_COLOR, MARK_WIDTH);

    if (best.found) drawConnector(canvas, q, best.point);
    drawCurve(canvas, curve, table);
    // A Points batch is opened only when it will get a vertex; the colour is set before each
    // vertex because points keep their own colour.
    if (last != nullptr || best.found) {
        canvas.begin(Primitive::Points);
        if (last != nullptr) {
            canvas.setColor(MIDPOINT_COLOR);
            canvas.vertex(last->midpoint.point.x, last->midpoint.point.y);
        }
        if (best.found) {
            canvas.setColor(CONNECTOR_COLOR);
            canvas.vertex(best.point.x, best.point.y);
        }
        canvas.end();
    }
    // Drawn last so that P0..P3 and Q sit on top of every piece.
    drawPoints(canvas, curve, q);
    return outlineCount;
}

}  // namespace quillfen
