// The npm package under Node's test runner: every answer is the C++ library's to the
// bit, bad input throws the right error naming the argument, and the package imports
// by its name. Environment: QUILLFEN_NPM_PACKAGE (the built package's folder) and
// QUILLFEN_REFERENCE_ANSWERS (tests/bindings/reference_answers).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { PATHS, SCENES, flower, pathQueries, random, randomScenes } from './cases.mjs';

const PACKAGE = process.env.QUILLFEN_NPM_PACKAGE;
const REFERENCE = process.env.QUILLFEN_REFERENCE_ANSWERS;
const quillfen = await import(pathToFileURL(path.join(PACKAGE, 'index.js')));

function reference(questions) {
  const out = execFileSync(REFERENCE, { input: JSON.stringify(questions), timeout: 30000 });
  return JSON.parse(out);
}

const asPoints = (c) => [0, 2, 4, 6].map((i) => ({ x: c[i], y: c[i + 1] }));
const ALL_SCENES = [...SCENES, ...randomScenes(200, 22)];

// Object.is tells -0 from 0 and NaN from itself, as bit equality does.
function assertSameBits(actual, expected, label) {
  assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort(), label);
  for (const key of Object.keys(expected)) {
    assert.ok(Object.is(actual[key], expected[key]), `${label}: ${key} is ${actual[key]}, C++ says ${expected[key]}`);
  }
}

test('nearestPoint answers as the C++ library, to the bit, for both curve forms', () => {
  const expected = reference(ALL_SCENES.map(([curve, q]) => ({ call: 'nearestPoint', curve, q })));
  ALL_SCENES.forEach(([curve, [x, y]], i) => {
    assertSameBits(quillfen.nearestPoint(curve, { x, y }), expected[i], `scene ${i}, eight numbers`);
    assertSameBits(quillfen.nearestPoint(asPoints(curve), { x, y }), expected[i], `scene ${i}, points`);
  });
  // A typed array holds eight numbers as well.
  const [curve, [x, y]] = ALL_SCENES[1];
  assertSameBits(quillfen.nearestPoint(new Float64Array(curve), { x, y }), expected[1], 'Float64Array');
});

test('nearestPoints answers as the library batch call, and as nearestPoint for each query', () => {
  const next = random(7);
  for (const [curve, q] of SCENES) {
    const pairs = new Float64Array(2 + 2 * 300);
    pairs.set(q);
    for (let i = 2; i < pairs.length; ++i) pairs[i] = Math.round(next() * 800 - 400) + next();
    const got = quillfen.nearestPoints(curve, pairs);
    assert.deepEqual(Object.keys(got).sort(), ['distance', 't', 'x', 'y']);
    const [want] = reference([{ call: 'nearestPoints', curve, pairs: Array.from(pairs) }]);
    for (const key of ['t', 'x', 'y', 'distance']) {
      assert.ok(got[key] instanceof Float64Array && got[key].length === 301, key);
      got[key].forEach((v, i) => assert.ok(Object.is(v, want[key][i]), `${key}[${i}]: ${v}, C++ says ${want[key][i]}`));
    }
    const single = quillfen.nearestPoint(asPoints(curve), { x: q[0], y: q[1] });
    assert.deepEqual([got.x[0], got.y[0], got.t[0], got.distance[0]], [single.x, single.y, single.t, single.distance]);
  }
  assert.equal(quillfen.nearestPoints(SCENES[0][0], new Float64Array(0)).t.length, 0);
});

test('searchNearest answers and counts as the C++ library, with either bound', () => {
  const questions = [];
  for (const [curve, q] of ALL_SCENES) {
    for (const bound of ['capsule', 'box']) questions.push({ call: 'searchNearest', curve, q, bound });
  }
  const expected = reference(questions);
  questions.forEach(({ curve, q, bound }, i) => {
    const options = bound === 'capsule' && i % 4 === 0 ? undefined : { bound };
    const actual = quillfen.searchNearest(curve, { x: q[0], y: q[1] }, options);
    assertSameBits(actual, expected[i], `question ${i} (${bound})`);
  });
  assert.equal(quillfen.searchNearest(SCENES[8][0], { x: 1e6, y: 1e6 }).found, false);
});

test('bad input throws a TypeError or RangeError naming the argument', () => {
  const curve = SCENES[1][0];
  const q = { x: 1, y: 2 };
  const path = new quillfen.Path('M0 0 L 10 0');
  const cases = [
    [() => quillfen.nearestPoint(null, q), TypeError, /^curve: expected four \{x, y\} points or eight numbers, got null$/],
    [() => quillfen.nearestPoint('0 0 1 1', q), TypeError, /^curve: /],
    [() => quillfen.nearestPoint([1, 2, 3], q), RangeError, /^curve: .*got 3 items$/],
    [() => quillfen.nearestPoint([0, 0, 1, 1, 2, 2, 3, '3'], q), TypeError, /^curve\[7\]: expected a number, got a string$/],
    [() => quillfen.nearestPoint([{ x: 0, y: 0 }, { x: 1, y: 1 }, 5, { x: 2, y: 2 }], q), TypeError, /^curve\[2\]: expected an \{x, y\} point, got number$/],
    [() => quillfen.nearestPoint([{ x: 0, y: 0 }, { x: 1 }, { x: 1, y: 1 }, { x: 2, y: 2 }], q), TypeError, /^curve\[1\]\.y: expected a number, got undefined$/],
    [() => quillfen.nearestPoint([0, 0, 1, 1, 2, 2e6, 3, 3], q), RangeError, /^curve\[5\]: beyond the coordinate bound of 1e6: 2000000$/],
    [() => quillfen.nearestPoint(asPoints([0, 0, 1, 1, 2, 2, -Infinity, 3]), q), RangeError, /^curve\[3\]\.x: not finite: -Infinity$/],
    [() => quillfen.nearestPoint(curve), TypeError, /^q: expected an \{x, y\} point, got undefined$/],
    [() => quillfen.nearestPoint(curve, { x: NaN, y: 0 }), RangeError, /^q\.x: not finite: NaN$/],
    [() => quillfen.nearestPoint(curve, { x: 0, y: -1000000.5 }), RangeError, /^q\.y: beyond the coordinate bound/],
    [() => quillfen.nearestPoints(curve, [1, 2]), TypeError, /^pairs: expected a Float64Array of x, y pairs, got an array$/],
    [() => quillfen.nearestPoints(curve, new Float64Array(3)), RangeError, /^pairs: expected x, y pairs, got an odd length, 3$/],
    [() => quillfen.nearestPoints(curve, new Float64Array([1, 2, 3, NaN])), RangeError, /^pairs\[3\]: not finite: NaN$/],
    [() => quillfen.nearestPoints([0, 0, 1, 1, 2, 2, 3, 3e6], new Float64Array(2)), RangeError, /^curve\[7\]: beyond the coordinate bound of 1e6: 3000000$/],
    [() => quillfen.searchNearest(curve, q, { bound: 'circle' }), RangeError, /^options\.bound: expected 'capsule' or 'box', got 'circle'$/],
    [() => quillfen.searchNearest(curve, q, { bound: 1 }), TypeError, /^options\.bound: /],
    [() => quillfen.searchNearest(curve, q, null), TypeError, /^options: /],
    [() => quillfen.searchNearest(curve, { x: 1, y: Infinity }), RangeError, /^q\.y: not finite: Infinity$/],
    // A path: the reader's own words, the byte they name counted from 0.
    [() => new quillfen.Path(5), TypeError, /^d: expected a string of SVG path data, got number$/],
    [() => new quillfen.Path('M0 0 L 10'), RangeError, /^d: byte 9: expected a number$/],
    [() => new quillfen.Path(' \n'), RangeError, /^d: byte 2: expected a moveto \(M or m\); the path data is empty$/],
    [() => new quillfen.Path('M0 0 l 999999 0 1.5 0'), RangeError, /^d: byte 16: the point lies beyond the coordinate bound \(1e6\)$/],
    [() => new quillfen.Path('M0 0\0L 1 1'), RangeError, /^d: byte 4: /],
    [() => path.nearestPoint({ x: 0 }), TypeError, /^q\.y: expected a number, got undefined$/],
    [() => path.nearestPoint({ x: 0, y: -Infinity }), RangeError, /^q\.y: not finite: -Infinity$/],
    [() => path.nearestPoints([1, 2]), TypeError, /^pairs: expected a Float64Array of x, y pairs, got an array$/],
    [() => path.nearestPoints(new Float64Array([1, 2, 3, 2e6])), RangeError, /^pairs\[3\]: beyond the coordinate bound of 1e6: 2000000$/],
    [() => path.pointsWithin(null, 1), TypeError, /^q: expected an \{x, y\} point, got null$/],
    [() => path.pointsWithin({ x: 1e7, y: 0 }, 1), RangeError, /^q\.x: beyond the coordinate bound of 1e6: 10000000$/],
    [() => path.pointsWithin(q, '1'), TypeError, /^radius: expected a number, got a string$/],
    [() => path.pointsWithin(q, -0.5), RangeError, /^radius: expected a distance \(a finite number from 0 up\), got -0\.5$/],
    [() => path.pointsWithin(q, NaN), RangeError, /^radius: .*got NaN$/],
    [() => path.pointsWithin(q, Infinity), RangeError, /^radius: .*got Infinity$/],
  ];
  cases.forEach(([call, type, message], i) => {
    assert.throws(call, (e) => e.constructor === type && message.test(e.message), `case ${i}`);
  });
  // The coordinate bound itself is inside.
  assert.doesNotThrow(() => quillfen.nearestPoint([-1e6, -1e6, 1e6, 1e6, 0, 0, 1, 1], { x: 1e6, y: -1e6 }));
  path.dispose();
});

// Paths: the shared ones and a flower whose index is several levels deep. Their answers
// are the library's to the bit, but for arcs: the C library inside WebAssembly works
// sines and cosines out to other last bits than the native one, so an arc is the same
// only within the accuracy contract, |d - d*| <= 1e-12 d* + 4 ulp(E), E here 512.
const ALL_PATHS = [...PATHS, flower()];
const hasArcs = (d) => /[Aa]/.test(d);
const ARC_SLACK = 4 * 2 ** -43;
const PATH_KEYS = ['segment', 'command', 't', 'x', 'y', 'distance'];

function assertPathAnswer(actual, expected, arcs, label) {
  assert.deepEqual(Object.keys(actual).sort(), [...PATH_KEYS].sort(), label);
  if (!arcs) {
    assertSameBits(actual, expected, label);
    return;
  }
  assert.deepEqual([actual.segment, actual.command], [expected.segment, expected.command], label);
  const slack = 1e-12 * expected.distance + ARC_SLACK;
  assert.ok(Math.abs(actual.distance - expected.distance) <= slack, `${label}: distance ${actual.distance}, C++ says ${expected.distance}`);
  for (const key of ['t', 'x', 'y']) {
    assert.ok(Math.abs(actual[key] - expected[key]) <= 1e-9, `${label}: ${key} ${actual[key]}, C++ says ${expected[key]}`);
  }
}

test('Path answers as the C++ library, one query and many', () => {
  for (const d of ALL_PATHS) {
    const path = new quillfen.Path(d);
    const pairs = pathQueries(300, 22);
    const got = path.nearestPoints(pairs);
    assert.ok(got.segment instanceof Int32Array && got.command instanceof Int32Array);
    assert.ok(got.t instanceof Float64Array && got.t.length === 300);
    const [want] = reference([{ call: 'pathNearestPoints', d, pairs: Array.from(pairs) }]);
    const row = (answers, i) => Object.fromEntries(PATH_KEYS.map((key) => [key, answers[key][i]]));
    for (let i = 0; i < 300; ++i) assertPathAnswer(row(got, i), row(want, i), hasArcs(d), `${d.slice(0, 20)}: pair ${i}`);
    // One at a time: as the library's single query, and as the batch.
    const singles = reference(Array.from({ length: 60 }, (_, i) => ({ call: 'pathNearestPoint', d, q: [pairs[2 * i], pairs[2 * i + 1]] })));
    singles.forEach((single, i) => {
      const near = path.nearestPoint({ x: pairs[2 * i], y: pairs[2 * i + 1] });
      assertPathAnswer(near, single, hasArcs(d), `${d.slice(0, 20)}: query ${i}`);
      assertSameBits(near, row(got, i), `${d.slice(0, 20)}: query ${i} against the batch`);
    });
    assert.equal(path.nearestPoints(new Float64Array(0)).segment.length, 0);
    path.dispose();
  }
});

test('Path pointsWithin answers as the C++ library, nearest first', () => {
  for (const d of ALL_PATHS) {
    const path = new quillfen.Path(d);
    const pairs = pathQueries(20, 7);
    const questions = [];
    for (let i = 0; i < 20; ++i) {
      for (const radius of [0, 5, 30, 1000]) questions.push({ call: 'pathPointsWithin', d, q: [pairs[2 * i], pairs[2 * i + 1]], radius });
    }
    questions.push({ call: 'pathPointsWithin', d, q: [10, 80], radius: 0 }); // on a corner
    reference(questions).forEach((want, i) => {
      const { q, radius } = questions[i];
      const hits = path.pointsWithin({ x: q[0], y: q[1] }, radius);
      assert.equal(hits.length, want.length, `${d.slice(0, 20)}: question ${i}`);
      hits.forEach((hit, k) => assertPathAnswer(hit, want[k], hasArcs(d), `${d.slice(0, 20)}: question ${i}, hit ${k}`));
      hits.slice(1).forEach((hit, k) => assert.ok(hits[k].distance <= hit.distance));
    });
    path.dispose();
  }
});

test('a path of no segments answers segment -1 at infinite distance', () => {
  const path = new quillfen.Path('M 5 5 m 1 1'); // movetos draw nothing
  assert.deepEqual(path.nearestPoint({ x: 0, y: 0 }), { segment: -1, command: -1, t: 0, x: 0, y: 0, distance: Infinity });
  assert.deepEqual(path.pointsWithin({ x: 0, y: 0 }, 100), []);
  assert.deepEqual(Array.from(path.nearestPoints(new Float64Array(4)).segment), [-1, -1]);
  path.dispose();
});

test('dispose frees the path: a disposed path throws, and paths made and disposed take no memory', () => {
  const path = new quillfen.Path('M0 0 L 10 0');
  path.dispose();
  path.dispose(); // a second time does nothing
  for (const use of [() => path.nearestPoint({ x: 1, y: 1 }), () => path.nearestPoints(new Float64Array(2)),
    () => path.pointsWithin({ x: 1, y: 1 }, 1)]) {
    assert.throws(use, (e) => e.constructor === Error && /^Path: used after dispose\(\)/.test(e.message));
  }
  // 150 of these paths kept would take some 27 MB of WebAssembly memory, more than it
  // starts with; disposed, each one's memory is the next one's.
  const d = flower(1000);
  new quillfen.Path(d).dispose();
  const before = process.memoryUsage().external;
  for (let i = 0; i < 150; ++i) {
    const p = new quillfen.Path(d);
    p.pointsWithin({ x: 150, y: 150 }, 1000);
    p.dispose();
  }
  const grown = process.memoryUsage().external - before;
  assert.ok(grown < 4e6, `the WebAssembly memory grew by ${grown} bytes`);
});

test('the package imports by its name through package.json', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillfen-npm-'));
  try {
    fs.mkdirSync(path.join(dir, 'node_modules'));
    fs.symlinkSync(PACKAGE, path.join(dir, 'node_modules', 'quillfen'), 'dir');
    fs.writeFileSync(path.join(dir, 'use.mjs'),
      "import { nearestPoint } from 'quillfen';\n" +
      "console.log(JSON.stringify(nearestPoint([0, 0, 10, 20, 20, 20, 30, 0], { x: 15, y: 30 })));\n");
    const out = execFileSync(process.execPath, [path.join(dir, 'use.mjs')], { timeout: 30000 });
    const expected = reference([{ call: 'nearestPoint', curve: [0, 0, 10, 20, 20, 20, 30, 0], q: [15, 30] }]);
    assert.deepEqual(JSON.parse(out), expected[0]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('npm pack packs the package and nothing else', { skip: !hasNpm() && 'npm is not installed' }, () => {
  const out = execFileSync('npm', ['pack', '--dry-run', '--json'], { cwd: PACKAGE, timeout: 60000 });
  const [packed] = JSON.parse(out);
  assert.equal(packed.name, 'quillfen');
  assert.deepEqual(packed.files.map((f) => f.path).sort(),
    ['index.d.ts', 'index.js', 'package.json', 'quillfen_wasm.js']);
});

function hasNpm() {
  try {
    execFileSync('npm', ['--version'], { stdio: 'ignore', timeout: 30000 });
    return true;
  } catch {
    return false;
  }
}
