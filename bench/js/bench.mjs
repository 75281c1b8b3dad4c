// The npm package's nearestPoint against bezier-js's project(), in one Node process, on
// the C++ benchmark's 1,000 random curves (quillfen-bench-scenes writes them with the
// C++ library's answers). Both sides get their curves built before timing: bezier-js
// its Bezier objects, Quillfen arrays of four {x, y}. Rounds alternate between the two
// and each side's time is the median of its rounds.
//
// Usage: node bench.mjs PACKAGE_DIR SCENES_JSON [ROUNDS]
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Bezier } from 'bezier-js';

const [packageDir, scenesFile, roundsText = '15'] = process.argv.slice(2);
const { nearestPoint } = await import(pathToFileURL(path.join(packageDir, 'index.js')));
const scenes = JSON.parse(fs.readFileSync(scenesFile, 'utf8')).scenes;
const ROUNDS = Number(roundsText);

const curves = scenes.map(({ curve: c }) => [0, 2, 4, 6].map((i) => ({ x: c[i], y: c[i + 1] })));
const queries = scenes.map(({ q }) => ({ x: q[0], y: q[1] }));
const beziers = scenes.map(({ curve }) => new Bezier(...curve));

// Answers first: Quillfen's must be the C++ library's to the bit; bezier-js's are
// measured against them.
let equal = 0;
let worstT = 0;
let worstExcess = 0;
scenes.forEach(({ nearest }, i) => {
  const ours = nearestPoint(curves[i], queries[i]);
  if (['x', 'y', 't', 'distance'].every((k) => Object.is(ours[k], nearest[k]))) ++equal;
  const theirs = beziers[i].project(queries[i]);
  worstT = Math.max(worstT, Math.abs(theirs.t - ours.t));
  worstExcess = Math.max(worstExcess, theirs.d - ours.distance);
});

let sink = 0;
function timeQuillfen(repeats) {
  const start = process.hrtime.bigint();
  for (let r = 0; r < repeats; ++r) {
    for (let i = 0; i < curves.length; ++i) sink += nearestPoint(curves[i], queries[i]).t;
  }
  return Number(process.hrtime.bigint() - start) / (repeats * curves.length);
}
function timeBezierJs(repeats) {
  const start = process.hrtime.bigint();
  for (let r = 0; r < repeats; ++r) {
    for (let i = 0; i < beziers.length; ++i) sink += beziers[i].project(queries[i]).t;
  }
  return Number(process.hrtime.bigint() - start) / (repeats * beziers.length);
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
timeQuillfen(20); // warm up both JITs
timeBezierJs(2);
const ours = [];
const theirs = [];
for (let round = 0; round < ROUNDS; ++round) {
  ours.push(timeQuillfen(20));
  theirs.push(timeBezierJs(2));
}
const oursNs = median(ours);
const theirsNs = median(theirs);
console.log(`js: quillfen nearestPoint ${oursNs.toFixed(0)} ns, bezier-js project ${theirsNs.toFixed(0)} ns` +
  ` a query (median of ${ROUNDS} rounds over ${scenes.length} curves, Node ${process.version})`);
console.log(`js: nearestPoint / bezier-js project = ${(oursNs / theirsNs).toFixed(3)} (goal <= 0.1)`);
console.log(`js: answers equal to the C++ library's to the bit: ${equal} of ${scenes.length};` +
  ` bezier-js's t off by up to ${worstT.toExponential(2)}, its distance above the exact one by up to` +
  ` ${worstExcess.toExponential(2)}`);
if (sink === 42) console.log('');
process.exitCode = equal === scenes.length ? 0 : 1;
