// quillfen-bench-scenes — writes the benchmark's random scene set (scenes.h) as JSON, so
// the JavaScript and Python benchmarks time the same curves and queries as the C++ one,
// with the C++ library's exact answer to each, which their answers must equal to the bit.
//
// Usage: quillfen-bench-scenes FILE
//   {"scenes": [{"curve": [x0, y0, ..., x3, y3], "q": [x, y],
//                "nearest": {"x": ..., "y": ..., "t": ..., "distance": ...}}, ...]}
// Numbers are written with 17 significant digits, enough to read back as the same doubles.
#include <cstdio>

#include "interact/scene.h"
#include "quillfen.h"
#include "scenes.h"

using namespace quillfen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillfen-bench-scenes FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const std::vector<Scene> scenes = randomScenes();
    std::fprintf(out, "{\"scenes\": [\n");
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const Cubic curve = cubicOf(scenes[i]);
        const Point2 q = queryPoint(scenes[i]);
        const NearestPoint near = nearestPoint(curve, q);
        std::fprintf(out, "{\"curve\": [");
        for (int k = 0; k < 4; ++k)
            std::fprintf(out, "%s%.17g, %.17g", k ? ", " : "", curve.p[k].x, curve.p[k].y);
        std::fprintf(out,
                     "], \"q\": [%.17g, %.17g], \"nearest\": {\"x\": %.17g, \"y\": %.17g, \"t\": "
                     "%.17g, \"distance\": %.17g}}%s\n",
                     q.x, q.y, near.point.x, near.point.y, near.t, near.distance,
                     i + 1 < scenes.size() ? "," : "");
    }
    std::fprintf(out, "]}\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
