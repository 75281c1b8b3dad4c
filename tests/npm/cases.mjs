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

// SVG path data both bindings' tests ask: the shared paths, and a many-sided flower of
// lines, quadratics and cubics whose index is several levels deep.
export const PATHS = JSON.parse(
  fs.readFileSync(new URL('../bindings/paths.json', import.meta.url), 'utf8'),
).paths.map(([d]) => d);

export function flower(sides = 240) {
  const point = (k) => {
    const a = (2 * Math.PI * k) / sides;
    const r = 100 + 40 * Math.cos(5 * a);
    return `${(150 + r * Math.cos(a)).toFixed(3)} ${(150 + r * Math.sin(a)).toFixed(3)}`;
  };
  const parts = [`M${point(0)}`];
  for (let k = 1; k <= sides; ++k) {
    const kind = k % 3;
    parts.push(kind === 0 ? `L${point(k)}`
      : kind === 1 ? `Q${point(k - 0.5)} ${point(k)}`
        : `C${point(k - 0.7)} ${point(k - 0.3)} ${point(k)}`);
  }
  return `${parts.join(' ')}Z`;
}

// Queries around the paths, at tenths.
export function pathQueries(count, seed) {
  const next = random(seed);
  return Float64Array.from({ length: 2 * count }, () => Math.round(next() * 4000 - 500) / 10);
}
