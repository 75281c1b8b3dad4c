// Quillfen for JavaScript: the nearest point of a cubic Bézier curve, answered by the
// C++ library compiled to WebAssembly (inside quillfen_wasm.js, so the package loads from
// a file URL, a bundler or a static host alike). Every answer is the library's own, to
// the bit. index.d.ts gives the types.
//
// A curve is four {x, y} points or eight numbers (x0, y0, ..., x3, y3); a point is an
// {x, y}. Every coordinate must be a finite number within +-1e6 (the library's
// coordinate bound). A value that is not a number throws a TypeError, one out of range
// a RangeError, each naming the argument. A Path is a whole SVG path, read once and
// kept in WebAssembly memory until its dispose().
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

// Runs use(at) with `bytes` of WebAssembly memory at `at`, freed afterwards; `name` is
// the argument that asked for so much. WebAssembly addresses 32 bits (and this module at
// most 2 GiB): a larger size must fail here, not wrap around to a small block.
function withMemory(bytes, name, use) {
  const at = bytes <= MAX_MEMORY_BYTES ? wasm._malloc(Math.max(bytes, 8)) : 0;
  if (at === 0) throw new RangeError(`${name}: too many for the memory WebAssembly can have`);
  try {
    return use(at);
  } finally {
    wasm._free(at);
  }
}
const MAX_MEMORY_BYTES = 2 ** 31 - 1;

// The four answer arrays of n queries, t, x, y and distance, found at `out`.
function answerArrays(out, n) {
  const heap = wasm.HEAPF64;
  const first = out / 8;
  return {
    t: heap.slice(first, first + n),
    x: heap.slice(first + n, first + 2 * n),
    y: heap.slice(first + 2 * n, first + 3 * n),
    distance: heap.slice(first + 3 * n, first + 4 * n),
  };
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
  return answerArrays(out, n);
}

/**
 * The exact nearest point of `curve` to each (x, y) pair of `pairs` (a Float64Array),
 * by the library's batch solver: {t, x, y, distance}, a Float64Array each, entry i
 * answering pair i.
 */
export function nearestPoints(curve, pairs) {
  const names = readCurve(curve, scratch());
  const n = pairCount(pairs);
  return withMemory(48 * n, 'pairs', (at) => {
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

// The q of a path query is the scratch array's first two numbers.
function throwBadQ(index) {
  throw badCoordinate(`q.${index === 0 ? 'x' : 'y'}`, scratch()[index]);
}

// One answer of a path query, six numbers from `at` as the C functions lay them out.
function pathAnswer(heap, at) {
  return {
    segment: heap[at],
    command: heap[at + 1],
    t: heap[at + 2],
    x: heap[at + 3],
    y: heap[at + 4],
    distance: heap[at + 5],
  };
}

// A path its owner forgot to dispose() is freed when it is collected.
const pathMemory = new FinalizationRegistry((address) => wasm._qf_path_free(address));

/**
 * A whole path read from SVG path data (the `d` attribute: lines, quadratic and cubic
 * curves, elliptical arcs), indexed once for its queries. Segments and commands count
 * from 0 in the order of the data. Its memory lives in WebAssembly until dispose().
 */
export class Path {
  #address;

  constructor(d) {
    if (typeof d !== 'string') throw new TypeError(`d: expected a string of SVG path data, got ${describe(d)}`);
    const bytes = wasm.lengthBytesUTF8(d);
    const address = withMemory(bytes + 1, 'd', (at) => {
      wasm.stringToUTF8(d, at, bytes + 1);
      return wasm._qf_path_new(at, bytes);
    });
    // The reader's own words: "byte N: expected ...".
    if (address === 0) throw new RangeError(`d: ${wasm.UTF8ToString(wasm._qf_path_error())}`);
    this.#address = address;
    pathMemory.register(this, address, this);
  }

  #live() {
    if (this.#address === 0) throw new Error('Path: used after dispose(), which freed its memory');
    return this.#address;
  }

  /** The exact point of the path nearest to q: {segment, command, t, x, y, distance}. */
  nearestPoint(q) {
    const address = this.#live();
    const s = scratch();
    readPoint(q, 'q', s, 0);
    const bad = wasm._qf_path_nearest_point(address);
    if (bad >= 0) throwBadQ(bad);
    return pathAnswer(s, 0);
  }

  /**
   * The nearest point to each (x, y) pair of `pairs` (a Float64Array): {t, x, y,
   * distance} Float64Arrays and {segment, command} Int32Arrays, entry i answering pair i.
   */
  nearestPoints(pairs) {
    const address = this.#live();
    const n = pairCount(pairs);
    return withMemory(56 * n, 'pairs', (at) => {
      const out = at + 16 * n;
      const ints = out + 32 * n;
      wasm.HEAPF64.set(pairs, at / 8);
      const bad = wasm._qf_path_nearest_points(address, at, n, out, ints);
      if (bad >= 0) throw badCoordinate(`pairs[${bad}]`, pairs[bad]);
      const answers = answerArrays(out, n);
      const first = ints / 4;
      answers.segment = wasm.HEAP32.slice(first, first + n);
      answers.command = wasm.HEAP32.slice(first + n, first + 2 * n);
      return answers;
    });
  }

  /**
   * Every segment whose nearest point to q lies within `radius` (a finite distance from 0
   * up), as nearestPoint answers: nearest first, then by segment.
   */
  pointsWithin(q, radius) {
    const address = this.#live();
    readPoint(q, 'q', scratch(), 0);
    numberAt(radius, 'radius');
    if (!(radius >= 0) || radius === Infinity) {
      throw new RangeError(`radius: expected a distance (a finite number from 0 up), got ${radius}`);
    }
    return withMemory(48 * wasm._qf_path_segment_count(address), 'radius', (at) => {
      const bad = wasm._qf_path_points_within(address, radius, at);
      if (bad >= 0) throwBadQ(bad);
      const count = scratch()[0];
      const heap = wasm.HEAPF64;
      const hits = new Array(count);
      for (let i = 0; i < count; ++i) hits[i] = pathAnswer(heap, at / 8 + 6 * i);
      return hits;
    });
  }

  /** Frees the path's WebAssembly memory; the path answers nothing afterwards. */
  dispose() {
    if (this.#address === 0) return;
    pathMemory.unregister(this);
    wasm._qf_path_free(this.#address);
    this.#address = 0;
  }
}
