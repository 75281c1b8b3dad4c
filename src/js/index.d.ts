// Types of the quillfen package (index.js).

/** A point of the plane. */
export interface Point {
  x: number;
  y: number;
}

/** A cubic Bézier curve: its four control points, or their eight coordinates x0, y0, ..., x3, y3. */
export type Curve = readonly [Point, Point, Point, Point] | ArrayLike<number>;

/** The exact point of a curve nearest to a query point. */
export interface NearestPoint {
  x: number;
  y: number;
  /** Curve parameter of the point, in [0, 1]. */
  t: number;
  /** Distance from the query point. */
  distance: number;
}

/** The exact point of `curve` nearest to q; ties go to the smallest t. */
export function nearestPoint(curve: Curve, q: Point): NearestPoint;

/** Answers for many queries: entry i of each array answers query i. */
export interface NearestPoints {
  t: Float64Array;
  x: Float64Array;
  y: Float64Array;
  distance: Float64Array;
}

/**
 * The exact nearest point of `curve` to each query of `pairs` (x0, y0, x1, y1, ...), by the
 * library's batch solver; each answer equals nearestPoint's for the same query.
 */
export function nearestPoints(curve: Curve, pairs: Float64Array): NearestPoints;

/** The bound that encloses each piece of the curve in the table search. */
export type Bound = 'capsule' | 'box';

interface SearchCost {
  /** Pieces split. */
  expansions: number;
  /** Children discarded at once because their bound could not win. */
  discarded: number;
  /** Pieces not split: discarded, or left when the search ended. */
  retired: number;
  /** The largest number of pieces waiting at once. */
  maxQueue: number;
}

/** What the table search found, and what it cost. */
export type SearchResult =
  | (SearchCost & { found: true; x: number; y: number; t: number; distance: number })
  | (SearchCost & { found: false; x: null; y: null; t: null; distance: null });

/**
 * Quillfen's best-first table search over the curve sampled at t = k/1024 (the viewer's):
 * the nearest sample it visits. `found` is false when no sample is within its reach (30000).
 */
export function searchNearest(curve: Curve, q: Point, options?: { bound?: Bound }): SearchResult;

/** The nearest point of a path: which segment, from which command, and where on it. */
export interface PathNearestPoint {
  /** Index of the segment, counting from 0 (-1 for a path of no segments). */
  segment: number;
  /** Index of the path-data command the segment came from, counting from 0. */
  command: number;
  /** Parameter within the segment, in [0, 1] (for an arc, the fraction of its sweep). */
  t: number;
  x: number;
  y: number;
  /** Distance from the query point. */
  distance: number;
}

/** Answers for many queries on a path: entry i of each array answers query i. */
export interface PathNearestPoints extends NearestPoints {
  segment: Int32Array;
  command: Int32Array;
}

/**
 * A whole path read from SVG path data (lines, quadratic and cubic curves, elliptical
 * arcs), indexed once for its queries. Its memory lives in WebAssembly until dispose();
 * a disposed path throws an Error when used.
 */
export class Path {
  /** Reads `d`; bad data throws a RangeError with the reader's message ("d: byte N: expected ..."). */
  constructor(d: string);
  /** The exact point of the path nearest to q; ties go to the lowest segment, then the smallest t. */
  nearestPoint(q: Point): PathNearestPoint;
  /** The nearest point to each query of `pairs` (x0, y0, x1, y1, ...); each equals nearestPoint's. */
  nearestPoints(pairs: Float64Array): PathNearestPoints;
  /** Every segment whose nearest point lies within `radius` of q, nearest first. */
  pointsWithin(q: Point, radius: number): PathNearestPoint[];
  /** Frees the path's WebAssembly memory. */
  dispose(): void;
}
