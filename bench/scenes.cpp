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

std::vector<Scene> tinyScenes() {
    std::vector<Scene> scenes = randomScenes();
    for (Scene& scene : scenes)
        for (Point2& p : scene.points) p = p / 1e6;
    return scenes;
}

namespace {

// A point near a corner of the coordinate bound, at least 10 units inside it.
Point2 farCentre(std::mt19937& rng) {
    std::uniform_real_distribution<double> inward(10.0, 20.0);
    std::bernoulli_distribution negative(0.5);
    const double x = (COORDINATE_BOUND - inward(rng)) * (negative(rng) ? -1.0 : 1.0);
    const double y = (COORDINATE_BOUND - inward(rng)) * (negative(rng) ? -1.0 : 1.0);
    return {x, y};
}

Point2 within(std::mt19937& rng, Point2 centre, double reach) {
    std::uniform_real_distribution<double> offset(-reach, reach);
    return {centre.x + offset(rng), centre.y + offset(rng)};
}

// The far set's curves span at most 4 units; Q lies within 3 units of their centre.
constexpr double FAR_CURVE_REACH = 2.0;
constexpr double FAR_QUERY_REACH = 3.0;

}  // namespace

std::vector<Scene> farScenes() {
    std::mt19937 rng(FAR_SCENE_SEED);
    std::vector<Scene> scenes(FAR_SCENE_COUNT, defaultScene());
    for (Scene& scene : scenes) {
        const Point2 centre = farCentre(rng);
        for (int i = 0; i < 4; ++i) scene.points[i] = within(rng, centre, FAR_CURVE_REACH);
        scene.points[QUERY_POINT] = within(rng, centre, FAR_QUERY_REACH);
    }
    return scenes;
}

std::vector<Scene> scenesOf(SceneSet set) {
    switch (set) {
        case RANDOM_SET:
            return randomScenes();
        case ADVERSARIAL_SET:
            return adversarialScenes();
        case TINY_SET:
            return tinyScenes();
        case FAR_SET:
            return farScenes();
    }
    return {};
}

Point2 anotherQuery(SceneSet set, const Scene& scene, std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(-400, 400);
    switch (set) {
        case RANDOM_SET:
            return {coord(rng) * 1.0, coord(rng) * 1.0};
        case TINY_SET:
            return Point2{coord(rng) * 1.0, coord(rng) * 1.0} / 1e6;
        case FAR_SET: {
            Point2 centre = {0.0, 0.0};
            for (int i = 0; i < 4; ++i) centre = centre + scene.points[i] * 0.25;
            return within(rng, centre, FAR_QUERY_REACH);
        }
        case ADVERSARIAL_SET:
            break;
    }
    return within(rng, queryPoint(scene), 1.0);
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
