// The JavaScript side of apps/bench/data-compare: indexes the same GeoJSON file with
// geojson-vt (its default options) and, on each fresh index, asks getTile for every
// tile covering each viewport, printing the best times as JSON.
//   node data-compare.mjs FILE ROUNDS QUERIES_JSON
import { readFileSync } from 'node:fs';
import { cpuUsage } from 'node:process';
import GeoJSONVT from 'geojson-vt';

const [file, roundsText, queriesText] = process.argv.slice(2);
const rounds = Math.max(1, Number(roundsText));
const queries = JSON.parse(queriesText);
const seconds = () => { const u = cpuUsage(); return (u.user + u.system) / 1e6; };

const text = readFileSync(file, 'utf8');
let start = seconds();
const data = JSON.parse(text);
const parseSeconds = seconds() - start;

const tileX = (lng, z) => Math.floor(((lng + 180) / 360) * 2 ** z);
const tileY = (lat, z) => {
  const s = Math.sin((lat * Math.PI) / 180);
  return Math.floor((0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * 2 ** z);
};

let bestBuild = Infinity;
const best = queries.map(() => ({ seconds: Infinity, tiles: 0, features: 0 }));
for (let r = 0; r < rounds; ++r) {
  start = seconds();
  const index = new GeoJSONVT(data);
  bestBuild = Math.min(bestBuild, seconds() - start);
  queries.forEach((q, i) => {
    const [west, south, east, north] = q.box, z = q.zoom, last = 2 ** z - 1;
    const x0 = Math.max(0, tileX(west, z)), x1 = Math.min(last, tileX(east, z));
    const y0 = Math.max(0, tileY(north, z)), y1 = Math.min(last, tileY(south, z));
    let tiles = 0, features = 0;
    start = seconds();
    for (let x = x0; x <= x1; ++x)
      for (let y = y0; y <= y1; ++y) {
        const tile = index.getTile(z, x, y);
        tiles++;
        if (tile) features += tile.features.length;
      }
    const took = seconds() - start;
    if (took < best[i].seconds) best[i] = { seconds: took, tiles, features };
  });
}
console.log(JSON.stringify({ features: data.features.length, parseSeconds, buildSeconds: bestBuild,
  queries: best.map((b, i) => ({ name: queries[i].name, ...b })) }));
