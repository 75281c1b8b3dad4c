/*
 * Describes one frame to a canvas. drawFrame runs the nearest search and draws each retired region
 * from the search's callback at the moment it is retired, so outlines come first and lie behind
 * everything else. search.bestPoint holds the answer only once the search has returned, which is
 * why the connector is drawn after it, followed by the curve and the points.
 */
#include "draw/frame.h"

#include "draw/outline.h"

namespace quillfen {

void drawConnector(Canvas& canvas, const Point2& q, const Point2& nearest) {
    canvas.setColor(CONNECTOR_COLOR);
    canvas.setLineWidth(CONNECTOR_WIDTH);
    canvas.begin(Primitive::Lines);
    canvas.vertex(q.x, q.y);
    canvas.vertex(nearest.x, nearest.y);
    canvas.end();
}

void drawCurve(Canvas& canvas, const Cubic& curve, const BernsteinTable& table) {
    canvas.setLineWidth(CURVE_WIDTH);
    canvas.setColor(CURVE_COLOR);
    canvas.begin(Primitive::LineStrip);
    for (int k = 0; k <= TABLE_STEPS; k += CURVE_ROW_STRIDE) {
        const Point2 p = evaluateRow(table, curve, k);
        canvas.vertex(p.x, p.y);
    }
    canvas.end();
}

void drawPoints(Canvas& canvas, const Cubic& curve, Point2 q) {
    canvas.begin(Primitive::Points);
    canvas.setColor(CONTROL_POINT_COLOR);
    for (const Point2& p : curve.p) canvas.vertex(p.x, p.y);
    // The colour changes inside one Points batch, so a backend must apply a colour set between
    // vertices to the vertices that follow.
    canvas.setColor(QUERY_POINT_COLOR);
    canvas.vertex(q.x, q.y);
    canvas.end();
}

int drawFrame(Canvas& canvas, const Cubic& curve, Point2 q, const OutlineStyle& style,
              const BernsteinTable& table, SearchState& search) {
    int outlineCount = 0;
    runNearestSearch(search, curve, q, style.bound, table, [&](const SearchNode& node) {
        drawOutline(canvas, style, outlineCount, node);
    });
    drawConnector(canvas, q, search.bestPoint);
    drawCurve(canvas, curve, table);
    drawPoints(canvas, curve, q);
    return outlineCount;
}

}  // namespace quillfen
