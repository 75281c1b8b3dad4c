// scenes.h — the fixed scene sets every benchmark runs over.
//
// The random set: 1,000 scenes whose control points and query point are whole
// numbers uniform in [-400, 400], from a fixed seed, so every run measures the same
// work. The adversarial set: loops, cusps, collinear and coincident control points,
// query points on the curve and equidistant from two branches. The tiny set: the random
// set shrunk a millionfold (curves under a thousandth of a unit across). The far set:
// 1,000 curves a few units long near the corners (+-1e6, +-1e6) of the coordinate
// bound, Q within a few units of them.
#pragma once

#include <random>
#include <vector>

#include "interact/scene.h"

namespace quillfen {

inline constexpr int RANDOM_SCENE_COUNT = 1000;
inline constexpr unsigned RANDOM_SCENE_SEED = 20261211u;
inline constexpr int FAR_SCENE_COUNT = 1000;
inline constexpr unsigned FAR_SCENE_SEED = 20261213u;

enum SceneSet { RANDOM_SET = 0, ADVERSARIAL_SET = 1, TINY_SET = 2, FAR_SET = 3 };
inline constexpr int SCENE_SET_COUNT = 4;

std::vector<Scene> randomScenes();
std::vector<Scene> adversarialScenes();
std::vector<Scene> tinyScenes();
std::vector<Scene> farScenes();
std::vector<Scene> scenesOf(SceneSet set);

// Another query point for `scene` of `set`, drawn the way the set draws Q: uniform
// whole numbers in [-400, 400] (random), the same shrunk (tiny), within a few units of
// the curve (far); the adversarial set's Q was placed by hand, so there it moves by up
// to one unit.
Point2 anotherQuery(SceneSet set, const Scene& scene, std::mt19937& rng);

}  // namespace quillfen
