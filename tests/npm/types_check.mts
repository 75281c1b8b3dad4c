// Compiled by Debian's TypeScript compiler against the package's index.d.ts, never run:
// the calls the API allows type-check, and the mistakes it should catch are errors
// (each @ts-expect-error fails the check if its line compiles).
import { Path, nearestPoint, nearestPoints, searchNearest } from 'quillfen';
import type { Curve, NearestPoint, NearestPoints, PathNearestPoint, PathNearestPoints, Point, SearchResult } from 'quillfen';

const q: Point = { x: 1, y: 2 };
const points: Curve = [{ x: 0, y: 0 }, { x: 10, y: 20 }, { x: 20, y: 20 }, { x: 30, y: 0 }];
const numbers: Curve = [0, 0, 10, 20, 20, 20, 30, 0];

const near: NearestPoint = nearestPoint(points, q);
const sum: number = near.x + near.y + near.t + near.distance + nearestPoint(numbers, q).t;
nearestPoint(new Float64Array(8), q);

const many: NearestPoints = nearestPoints(numbers, new Float64Array([1, 2, 3, 4]));
const first: number = many.t[0] + many.x[0] + many.y[0] + many.distance[0];

const result: SearchResult = searchNearest(numbers, q, { bound: 'box' });
searchNearest(points, q);
if (result.found) {
  const d: number = result.distance; // found: the figures are numbers
  void d;
} else {
  const d: null = result.distance;
  void d;
}
const cost: number = result.expansions + result.discarded + result.retired + result.maxQueue;

const path = new Path('M0 0 C 3 -2 7 -2 10 0 L 10 10 H 0 Z');
const onPath: PathNearestPoint = path.nearestPoint(q);
const where: number = onPath.segment + onPath.command + onPath.t + onPath.x + onPath.y + onPath.distance;
const alongPath: PathNearestPoints = path.nearestPoints(new Float64Array([1, 2]));
const segments: Int32Array = alongPath.segment;
const commands: Int32Array = alongPath.command;
const distances: Float64Array = alongPath.distance;
const hits: PathNearestPoint[] = path.pointsWithin(q, 5);
path.dispose();

// @ts-expect-error: path data is a string
new Path([0, 0, 1, 1]);
// @ts-expect-error: a radius is a number
path.pointsWithin(q, '5');
// @ts-expect-error: the segments are integers in an Int32Array
const segmentsAsFloats: Float64Array = alongPath.segment;
// @ts-expect-error: a bound is 'capsule' or 'box'
searchNearest(numbers, q, { bound: 'circle' });
// @ts-expect-error: q is an {x, y}
nearestPoint(numbers, [1, 2]);
// @ts-expect-error: the pairs are a Float64Array
nearestPoints(numbers, [1, 2]);
// @ts-expect-error: a distance is a number, not a string
const wrong: string = near.distance;
// @ts-expect-error: the distance of a search may be null
const unchecked: number = result.distance;

void sum;
void first;
void cost;
void wrong;
void unchecked;
void where;
void segments;
void commands;
void distances;
void hits;
void segmentsAsFloats;
