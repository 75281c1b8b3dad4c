/*
 * Hides lib2geom's cubic Bézier behind the opaque PeerCurves type. buildPeerCurves converts each
 * scene's four control points and its query point in scene order, so peerNearest(curves, i)
 * answers scene i. Only the time lookup, the point at that time and the distance run per query.
 */
#include "peer_lib2geom.h"

#include <2geom/bezier-curve.h>

#include <cmath>

#include "interact/scene.h"

namespace quillfen {

struct PeerCurves {
    std::vector<Geom::CubicBezier> curves;
    std::vector<Geom::Point> queries;
};

// The deleter is defined here, where PeerCurves is complete, so the handle can free it while other
// files see only a declaration.
void PeerCurvesDelete::operator()(PeerCurves* curves) const {
    delete curves;
}

namespace {

Geom::Point geomPoint(const Point2& p) {
    return Geom::Point(p.x, p.y);
}

}  // namespace

PeerCurveSet buildPeerCurves(const std::vector<Scene>& scenes) {
    PeerCurveSet set(new PeerCurves);
    set->curves.reserve(scenes.size());
    set->queries.reserve(scenes.size());
    for (const Scene& scene : scenes) {
        const auto& p = scene.points;
        set->curves.emplace_back(geomPoint(p[0]), geomPoint(p[1]), geomPoint(p[2]),
                                 geomPoint(p[3]));
        set->queries.push_back(geomPoint(queryPoint(scene)));
    }
    return set;
}

// index must be below the number of scenes given to buildPeerCurves; the vectors are read without
// a bounds check.
PeerNearest peerNearest(const PeerCurves& curves, std::size_t index) {
    const Geom::CubicBezier& curve = curves.curves[index];
    const Geom::Point& q = curves.queries[index];
    const double t = curve.nearestTime(q);
    const Geom::Point point = curve.pointAt(t);
    const double dx = point.x() - q.x();
    const double dy = point.y() - q.y();
    // The distance is measured to the point at the returned time.
    return {{point.x(), point.y()}, t, std::sqrt(dx * dx + dy * dy)};
}

}  // namespace quillfen
