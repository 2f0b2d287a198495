// The JavaScript side of apps/bench/points-compare: loads the same points into
// supercluster (same radius, zoom range and tile size as the point set's defaults)
// and answers the same viewports with getClusters, printing the best times as JSON.
//   node points-compare.mjs FILE ROUNDS QUERIES_JSON
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(process.cwd() + '/');
const Supercluster = require('supercluster').default ?? require('supercluster');
const [file, roundsText, queriesText] = process.argv.slice(2);
const rounds = Math.max(1, Number(roundsText));
const queries = JSON.parse(queriesText);

const bytes = readFileSync(file);
const values = new Float64Array(bytes.buffer, bytes.byteOffset, bytes.length / 8);
const points = [];
for (let i = 0; i < values.length / 2; ++i) {
  points.push({ type: 'Feature', properties: { id: i },
                geometry: { type: 'Point', coordinates: [values[2 * i], values[2 * i + 1]] } });
}

let bestLoad = Infinity, index;
for (let r = 0; r < rounds; ++r) {
  const start = performance.now();
  index = new Supercluster({ radius: 60, maxZoom: 16, extent: 256 }).load(points);
  bestLoad = Math.min(bestLoad, (performance.now() - start) / 1000);
}
const answers = queries.map((q) => {
  let best = Infinity, elements = 0, counted = 0;
  for (let r = 0; r < 50 * rounds; ++r) {
    const start = performance.now();
    const clusters = index.getClusters(q.box, q.zoom);
    best = Math.min(best, (performance.now() - start) / 1000);
    elements = clusters.length;
    counted = clusters.reduce((n, c) => n + (c.properties.cluster ? c.properties.point_count : 1), 0);
  }
  return { name: q.name, elements, points: counted, seconds: best };
});
console.log(JSON.stringify({ points: points.length, loadSeconds: bestLoad, queries: answers }));
