// Quillfen for JavaScript: the nearest point of a cubic Bézier curve, answered by the
// C++ library compiled to WebAssembly (inside quillfen_wasm.js, so the package loads from
// a file URL, a bundler or a static host alike). Every answer is the library's own, to
// the bit. index.d.ts gives the types.
//
// A curve is four {x, y} points or eight numbers (x0, y0, ..., x3, y3); a point is an
// {x, y}. Every coordinate must be a finite number within +-1e6 (the library's
// coordinate bound). A value that is not a number throws a TypeError, one out of range
// a RangeError, each naming the argument.
import createModule from './quillfen_wasm.js';

const wasm = await createModule();

const SCRATCH_AT = wasm._qf_scratch() / 8;
const SCRATCH_SIZE = 20;
let scratchArray = wasm.HEAPF64.subarray(SCRATCH_AT, SCRATCH_AT + SCRATCH_SIZE);

// The scratch array through which one query crosses, seen anew after the memory grew
// (which detaches every view of the old buffer).
function scratch() {
  if (scratchArray.length === 0) {
    scratchArray = wasm.HEAPF64.subarray(SCRATCH_AT, SCRATCH_AT + SCRATCH_SIZE);
  }
  return scratchArray;
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'object' ? 'an object' : typeof value === 'string' ? 'a string' : typeof value;
}

function numberAt(value, name) {
  if (typeof value !== 'number') throw new TypeError(`${name}: expected a number, got ${describe(value)}`);
  return value;
}

const CURVE_FORMS = 'four {x, y} points or eight numbers';

// Writes a curve's eight coordinates at `into[0..7]`; returns the names of the eight,
// for messages.
function readCurve(curve, into) {
  if (curve === null || typeof curve !== 'object' || typeof curve.length !== 'number') {
    throw new TypeError(`curve: expected ${CURVE_FORMS}, got ${describe(curve)}`);
  }
  if (curve.length === 8) {
    for (let i = 0; i < 8; ++i) into[i] = numberAt(curve[i], `curve[${i}]`);
    return NUMBER_NAMES;
  }
  if (curve.length === 4) {
    for (let i = 0; i < 4; ++i) {
      const p = curve[i];
      if (p === null || typeof p !== 'object') {
        throw new TypeError(`curve[${i}]: expected an {x, y} point, got ${describe(p)}`);
      }
      into[2 * i] = numberAt(p.x, `curve[${i}].x`);
      into[2 * i + 1] = numberAt(p.y, `curve[${i}].y`);
    }
    return POINT_NAMES;
  }
  throw new RangeError(`curve: expected ${CURVE_FORMS}, got ${curve.length} items`);
}
const NUMBER_NAMES = Array.from({ length: 8 }, (_, i) => `curve[${i}]`);
const POINT_NAMES = Array.from({ length: 8 }, (_, i) => `curve[${i >> 1}].${i & 1 ? 'y' : 'x'}`);

function readPoint(point, name, into, at) {
  if (point === null || typeof point !== 'object') {
    throw new TypeError(`${name}: expected an {x, y} point, got ${describe(point)}`);
  }
  into[at] = numberAt(point.x, `${name}.x`);
  into[at + 1] = numberAt(point.y, `${name}.y`);
}

// The library's words for a coordinate outside its bound.
function badCoordinate(name, value) {
  return new RangeError(`${name}: ${wasm.UTF8ToString(wasm._qf_coordinate_problem(value))}: ${value}`);
}

// Throws for the bad coordinate a C function reported at `index` of the scratch array:
// 0..7 the curve's, 8 and 9 the point's.
function throwBadScratch(index, curveNames, pointName) {
  const name = index < 8 ? curveNames[index] : `${pointName}.${index === 8 ? 'x' : 'y'}`;
  throw badCoordinate(name, scratch()[index]);
}

/** The exact point of `curve` nearest to q: {x, y, t, distance}. */
export function nearestPoint(curve, q) {
  const s = scratch();
  const names = readCurve(curve, s);
  readPoint(q, 'q', s, 8);
  const bad = wasm._qf_nearest_point();
  if (bad >= 0) throwBadScratch(bad, names, 'q');
  return { x: s[0], y: s[1], t: s[2], distance: s[3] };
}

// The number of (x, y) pairs in `pairs`, a Float64Array of even length.
function pairCount(pairs) {
  if (!(pairs instanceof Float64Array)) {
    throw new TypeError(`pairs: expected a Float64Array of x, y pairs, got ${describe(pairs)}`);
  }
  if (pairs.length % 2 !== 0) {
    throw new RangeError(`pairs: expected x, y pairs, got an odd length, ${pairs.length}`);
  }
  return pairs.length / 2;
}

// Runs use(at) with `bytes` of WebAssembly memory at `at`, freed afterwards.
function withMemory(bytes, use) {
  const at = wasm._malloc(Math.max(bytes, 8));
  if (at === 0) throw new RangeError(`pairs: too many for the memory WebAssembly can have`);
  try {
    return use(at);
  } finally {
    wasm._free(at);
  }
}

// Copies the pairs in at `at` and calls `solve`; on a bad pair (index 8 + i for the
// i-th value) throws, else returns the n answers' t, x, y and distance, found at `out`.
function answerPairs(pairs, at, out, n, solve, curveNames) {
  wasm.HEAPF64.set(pairs, at / 8);
  const bad = solve();
  if (bad >= 0) {
    if (bad < 8) throw badCoordinate(curveNames[bad], scratch()[bad]);
    throw badCoordinate(`pairs[${bad - 8}]`, pairs[bad - 8]);
  }
  const heap = wasm.HEAPF64;
  const first = out / 8;
  return {
    t: heap.slice(first, first + n),
    x: heap.slice(first + n, first + 2 * n),
    y: heap.slice(first + 2 * n, first + 3 * n),
    distance: heap.slice(first + 3 * n, first + 4 * n),
  };
}

/**
 * The exact nearest point of `curve` to each (x, y) pair of `pairs` (a Float64Array),
 * by the library's batch solver: {t, x, y, distance}, a Float64Array each, entry i
 * answering pair i.
 */
export function nearestPoints(curve, pairs) {
  const names = readCurve(curve, scratch());
  const n = pairCount(pairs);
  return withMemory(48 * n, (at) => {
    const out = at + 16 * n;
    return answerPairs(pairs, at, out, n, () => wasm._qf_nearest_points(at, n, out), names);
  });
}

const BOUNDS = { capsule: 0, box: 1 };

/**
 * Quillfen's table search (the viewer's): the nearest of the curve's 1025 samples it
 * visits, and what the search cost. With `found` false no sample came within the
 * search's reach, and x, y, t and distance are null.
 */
export function searchNearest(curve, q, options = {}) {
  if (options === null || typeof options !== 'object') {
    throw new TypeError(`options: expected an object, got ${describe(options)}`);
  }
  const bound = options.bound === undefined ? 'capsule' : options.bound;
  if (typeof bound !== 'string') throw new TypeError(`options.bound: expected a string, got ${describe(bound)}`);
  if (!Object.hasOwn(BOUNDS, bound)) {
    throw new RangeError(`options.bound: expected 'capsule' or 'box', got '${bound}'`);
  }
  const s = scratch();
  const names = readCurve(curve, s);
  readPoint(q, 'q', s, 8);
  const bad = wasm._qf_search_nearest(BOUNDS[bound]);
  if (bad >= 0) throwBadScratch(bad, names, 'q');
  const found = s[0] === 1;
  return {
    found,
    x: found ? s[1] : null,
    y: found ? s[2] : null,
    t: found ? s[3] : null,
    distance: found ? s[4] : null,
    expansions: s[5],
    discarded: s[6],
    retired: s[7],
    maxQueue: s[8],
  };
}
