/*
 * Parses SVG path data once into a lib2geom PathVector behind the opaque PeerPath handle. A
 * distance query asks for the nearest time and measures to the point at that time.
 */
#include "peer_lib2geom_path.h"

#include <2geom/pathvector.h>
#include <2geom/svg-path-parser.h>

namespace quillfen {

struct PeerPath {
    Geom::PathVector paths;
};

void PeerPathDelete::operator()(PeerPath* path) const {
    delete path;
}

PeerPathHandle buildPeerPath(const std::string& data) {
    PeerPathHandle handle(new PeerPath);
    handle->paths = Geom::parse_svg_path(data.c_str());
    return handle;
}

double peerPathDistance(const PeerPath& path, Point2 q) {
    const Geom::Point p(q.x, q.y);
    const std::optional<Geom::PathVectorTime> t = path.paths.nearestTime(p);
    // When no time comes back, −1 is returned in place of a distance.
    if (!t) return -1.0;
    return Geom::distance(path.paths.pointAt(*t), p);
}

std::size_t peerPathCurveCount(const PeerPath& path) {
    std::size_t count = 0;
    // size_default counts a closed path's closing segment as well.
    for (const Geom::Path& p : path.paths) count += p.size_default();
    return count;
}

}  // namespace quillfen
