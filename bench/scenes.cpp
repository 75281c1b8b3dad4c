#include "scenes.h"

#include <random>

#include "interact/scene.h"

namespace quillfen {

std::vector<Scene> randomScenes() {
    std::mt19937 rng(RANDOM_SCENE_SEED);
    std::uniform_int_distribution<int> coord(-400, 400);
    std::vector<Scene> scenes(RANDOM_SCENE_COUNT, defaultScene());
    for (Scene& scene : scenes)
        for (Point2& p : scene.points) p = {coord(rng) * 1.0, coord(rng) * 1.0};
    return scenes;
}

std::vector<Scene> adversarialScenes() {
    return {
        // A loop, Q inside it, at its crossing, and outside.
        sceneFromNumbers({-200, -100, 300, 300, -300, 300, 200, -100, 0, 120}),
        sceneFromNumbers({-200, -100, 300, 300, -300, 300, 200, -100, 0, 75}),
        sceneFromNumbers({-200, -100, 300, 300, -300, 300, 200, -100, 0, -300}),
        // A cusp (P1, P2 crossed symmetrically), Q at and near the cusp tip.
        sceneFromNumbers({-200, 0, 200, 200, -200, 200, 200, 0, 0, 150}),
        sceneFromNumbers({-200, 0, 200, 200, -200, 200, 200, 0, 0, 400}),
        // Collinear: evenly spaced (radius 0 everywhere), bunched, and folded back.
        sceneFromNumbers({-225, -225, -75, -75, 75, 75, 225, 225, -160, 160}),
        sceneFromNumbers({-300, 0, -290, 0, 290, 0, 300, 0, 0, 10}),
        sceneFromNumbers({-300, 0, 300, 0, -300, 0, 300, 0, 17, -3}),
        // Coincident control points.
        sceneFromNumbers({50, 50, 50, 50, 50, 50, 50, 50, -100, 200}),
        sceneFromNumbers({50, 50, 50, 50, 50, 50, 51, 50, 50, 50}),
        sceneFromNumbers({-225, -225, -225, -225, 225, 225, 225, 225, 0, 0}),
        // Q on the curve: an end, the middle, a quarter.
        sceneFromNumbers({-225, -225, -225, 0, 0, 225, 225, 225, -225, -225}),
        sceneFromNumbers({-225, -225, -225, 0, 0, 225, 225, 225, -84.375, 84.375}),
        sceneFromNumbers({-200, 0, -200, 200, 200, 200, 200, 0, -87.5, 112.5}),
        // Q equidistant from two branches: a symmetric arch with Q on its axis, a
        // hairpin with Q between its arms, the default bend with Q at its centre.
        sceneFromNumbers({-100, 0, -100, 300, 100, 300, 100, 0, 0, 0}),
        sceneFromNumbers({-300, 40, 400, 40, 400, -40, -300, -40, 0, 0}),
        sceneFromNumbers({-225, -225, -225, 0, 0, 225, 225, 225, 0, 0}),
        sceneFromNumbers({-400, -400, 400, 400, -400, 400, 400, -400, 0, 0}),
    };
}

}  // namespace quillfen
