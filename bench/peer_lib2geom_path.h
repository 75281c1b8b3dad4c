// peer_lib2geom_path.h — lib2geom's nearest point of a whole path, the peer the path
// query is measured against.
//
// The path is read by lib2geom's own SVG path reader (Geom::parse_svg_path) into a
// PathVector, once; a query is PathVector::nearestTime, the point at that time and its
// distance. lib2geom's headers are seen by peer_lib2geom_path.cpp alone.
#pragma once

#include <memory>
#include <string>

#include "curve/point2.h"

namespace quillfen {

struct PeerPath;

struct PeerPathDelete {
    void operator()(PeerPath* path) const;
};
using PeerPathHandle = std::unique_ptr<PeerPath, PeerPathDelete>;

PeerPathHandle buildPeerPath(const std::string& data);

// The distance from q to the path, by lib2geom.
double peerPathDistance(const PeerPath& path, Point2 q);

// The number of curves lib2geom made of the path (closing segments included).
std::size_t peerPathCurveCount(const PeerPath& path);

}  // namespace quillfen
