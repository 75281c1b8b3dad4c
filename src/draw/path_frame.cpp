/*
 * Draws one nearest-point query on a path. drawPathFrame first runs nearestPointVisiting with
 * countRegion only to learn how many regions the query visits and how many it prunes. When regions
 * are shown, it runs the query again with drawRegion, because each rectangle's place on the colour
 * fade needs that total. Both visitors reach their state through a void* context that points at a
 * record on the caller's stack. The counts returned always come from the first run.
 */
#include "draw/path_frame.h"

#include <cmath>

namespace quillfen {

Rgb pathRegionColor(std::size_t k, std::size_t count) {
    // f runs from 0 for the first region to 1 for the last; a lone region (or count 0) gets f = 1,
    // the deepest colour. For example, count 3 and k = 1 give f = 0.5 and rgb(105,135,218).
    const double f = count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 1.0;
    const auto channel = [](double v) { return static_cast<double>(std::lround(v)) / 255.0; };
    return {channel(190 - 170 * f), channel(210 - 150 * f), channel(255 - 75 * f)};
}

namespace {

struct RegionCount {
    std::size_t regions = 0;
    int pruned = 0;
};

void countRegion(void* context, const PathVisit& visit) {
    RegionCount& count = *static_cast<RegionCount*>(context);
    ++count.regions;
    if (visit.kind == PathVisitKind::Pruned) ++count.pruned;
}

struct RegionDrawing {
    Canvas* canvas;
    std::size_t count;
    std::size_t drawn = 0;
};

void drawRegion(void* context, const PathVisit& visit) {
    RegionDrawing& d = *static_cast<RegionDrawing*>(context);
    d.canvas->setColor(pathRegionColor(d.drawn++, d.count));
    d.canvas->setDashed(visit.kind == PathVisitKind::Pruned);
    d.canvas->rectangle(visit.box.lo.x, visit.box.lo.y, visit.box.hi.x, visit.box.hi.y);
}

}  // namespace

PathFrame drawPathFrame(Canvas& canvas, const Path& path, Point2 q, bool showRegions,
                        double tolerance) {
    RegionCount count;
    PathNearest answer = nearestPointVisiting(path, q, countRegion, &count);
    if (showRegions) {
        canvas.setLineWidth(PATH_REGION_WIDTH);
        RegionDrawing drawing{&canvas, count.regions};
        answer = nearestPointVisiting(path, q, drawRegion, &drawing);
        // Dashing is switched off so that the path and connector drawn next are solid.
        canvas.setDashed(false);
    }
    canvas.setColor(PATH_COLOR);
    canvas.setLineWidth(PATH_WIDTH);
    canvas.segments(path.segments(), tolerance);
    // A negative segment skips the connector and the nearest point; Q is drawn either way.
    if (answer.segment >= 0) {
        canvas.setColor(PATH_CONNECTOR_COLOR);
        canvas.setLineWidth(PATH_CONNECTOR_WIDTH);
        canvas.begin(Primitive::Lines);
        canvas.vertex(q.x, q.y);
        canvas.vertex(answer.point.x, answer.point.y);
        canvas.end();
    }
    canvas.begin(Primitive::Points);
    if (answer.segment >= 0) {
        canvas.setColor(PATH_CONNECTOR_COLOR);
        canvas.vertex(answer.point.x, answer.point.y);
    }
    canvas.setColor(PATH_QUERY_COLOR);
    canvas.vertex(q.x, q.y);
    canvas.end();
    return {answer, static_cast<int>(count.regions), count.pruned};
}

}  // namespace quillfen
