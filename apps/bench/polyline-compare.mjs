// The JavaScript side of apps/bench/polyline-compare: writes the shared encoded input
// (a seeded random walk) or decodes it with @mapbox/polyline and prints the best rate.
//   node polyline-compare.mjs encode FILE POINTS
//   node polyline-compare.mjs decode FILE [ROUNDS]
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(process.cwd() + '/');
const polyline = require('@mapbox/polyline');
const [mode, file, arg] = process.argv.slice(2);

if (mode === 'encode') {
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const points = [];
  let lat = 40.75, lng = -73.98;
  for (let i = 0; i < Number(arg); ++i) {
    lat += Math.round((random() - 0.5) * 4000) / 1e5;
    lng += Math.round((random() - 0.5) * 4000) / 1e5;
    points.push([lat, lng]);
  }
  writeFileSync(file, polyline.encode(points));
} else {
  const encoded = readFileSync(file, 'latin1');
  const rounds = Number(arg ?? 20);
  let best = 0, decoded = [];
  for (let r = 0; r < rounds; ++r) {
    const start = performance.now();
    decoded = polyline.decode(encoded);
    const seconds = (performance.now() - start) / 1000;
    best = Math.max(best, decoded.length / seconds);
  }
  let sum = 0;
  for (const [a, b] of decoded) sum += a - b;
  console.log(JSON.stringify({ points: decoded.length, pointsPerSecond: Math.round(best),
                               checksum: Number(sum.toFixed(6)) }));
}
