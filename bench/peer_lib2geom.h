// peer_lib2geom.h — lib2geom's nearest point of a cubic, the peer the exact solver is
// measured against.
//
// lib2geom (Debian lib2geom-dev) answers the same question as nearestPoint with
// Geom::BezierCurveN<3>::nearestTime: the parameter of the curve point nearest Q; the
// point and its distance follow from it. Its curves allocate when they are built, so
// they are built once per scene set and a query costs only nearestTime, the point at
// that time and the distance. lib2geom's headers are seen by peer_lib2geom.cpp alone,
// which builds outside the project's warning flags.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "interact/scene.h"

namespace quillfen {

struct PeerNearest {
    Point2 point;     // the peer's curve point at t
    double t;         // in [0, 1]
    double distance;  // |point - q|
};

struct PeerCurves;  // lib2geom's cubic and Q for each scene of a set

struct PeerCurvesDelete {
    void operator()(PeerCurves* curves) const;
};
using PeerCurveSet = std::unique_ptr<PeerCurves, PeerCurvesDelete>;

// Builds the peer's curves for the scenes, in order. Allocates.
PeerCurveSet buildPeerCurves(const std::vector<Scene>& scenes);

// Nearest point of scene `index`'s cubic to its Q, by lib2geom. lib2geom allocates
// inside nearestTime.
PeerNearest peerNearest(const PeerCurves& curves, std::size_t index);

}  // namespace quillfen
