// A program outside Quillfen that uses the installed core: the nearest point of the
// viewer's start-up curve to its start-up query point, by the table search and exactly.
#include <quillfen/quillfen.h>

#include <cstdio>

int main() {
    const quillfen::Cubic curve = {{{-225, -225}, {-225, 0}, {0, 225}, {225, 225}}};
    const quillfen::Point2 q = {-160, 160};

    const quillfen::SearchResult sample = quillfen::searchNearest(curve, q);
    const quillfen::NearestPoint exact = quillfen::nearestPoint(curve, q);

    std::printf("sample (%.17g, %.17g) t %.17g distance %.17g after %d expansions\n",
                sample.point.x, sample.point.y, sample.t, sample.distance, sample.expansions);
    std::printf("exact (%.17g, %.17g) t %.17g distance %.17g\n", exact.point.x, exact.point.y,
                exact.t, exact.distance);
    return sample.found && exact.distance <= sample.distance ? 0 : 1;
}
