// The questions the JavaScript tests ask both the package and the C++ library: scenes
// of every kind the solvers treat apart, and random ones from a fixed seed.

import fs from 'node:fs';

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

// [curve (eight numbers), q]: the scenes both bindings' tests share.
export const SCENES = JSON.parse(
  fs.readFileSync(new URL('../bindings/scenes.json', import.meta.url), 'utf8'),
).scenes.map(([curve, q]) => [curve, q]);

export function randomScenes(count, seed) {
  const next = random(seed);
  const coordinate = () => Math.round(next() * 800 - 400) + (next() < 0.3 ? next() : 0);
  const scenes = [];
  for (let i = 0; i < count; ++i) {
    scenes.push([Array.from({ length: 8 }, coordinate), [coordinate(), coordinate()]]);
  }
  return scenes;
}
