// The questions the JavaScript tests ask both the package and the C++ library: scenes
// of every kind the solvers treat apart, and random ones from a fixed seed.

// A small deterministic generator (mulberry32), so every run asks the same questions.
export function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// [curve (eight numbers), q]
export const SCENES = [
  [[-225, -225, -225, 0, 0, 225, 225, 225], [-160, 160]], // the viewer's start-up scene
  [[-300, 0, -100, 300, 100, -300, 300, 0], [10, 40]],
  [[349, -50, -253, 339, 290, -388, 77, 248], [211, -179]], // boxes stop on a farther sample
  [[5, 5, 5, 5, 5, 5, 5, 5], [1, 2]], // one point
  [[0, 0, 10, 0, 20, 0, 30, 0], [15, 0]], // q on a straight segment
  [[0, 0, 100, 100, 0, 100, 100, 0], [50, 75]], // a cusp, q at it
  [[0, 0, 300, 300, -200, 300, 100, 0], [50, 150]], // a loop around q
  [[-100, 0, -100, 200, 100, 200, 100, 0], [0, -50]], // equally near both ends
  [[0, 0, 10, 20, 20, 20, 30, 0], [1e6, 1e6]], // beyond the table search's reach
  [[999998, -999999, 1000000, -999997, 999999.5, -999996, 1000000, -1000000], [-1e6, 1e6]],
  [[1e-6, 2e-6, -3e-6, 1e-6, 2e-6, -2e-6, 0, 1e-6], [5e-7, 0]], // tiny
];

export function randomScenes(count, seed) {
  const next = random(seed);
  const coordinate = () => Math.round(next() * 800 - 400) + (next() < 0.3 ? next() : 0);
  const scenes = [];
  for (let i = 0; i < count; ++i) {
    scenes.push([Array.from({ length: 8 }, coordinate), [coordinate(), coordinate()]]);
  }
  return scenes;
}
