// Build step of the local maps engine's offline basemap: Natural Earth's land,
// country borders and country names (npm world-atlas, TopoJSON decoded with
// topojson-client) at 1:110m and 1:50m, projected to Web Mercator and written as one
// compact JSON file per scale, which the library embeds.
//   node cmake/basemap-data.mjs OUT_DIR [MAX_GZIP_BYTES]
// Fails when the two files together exceed MAX_GZIP_BYTES once gzip-compressed.
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const require = createRequire(import.meta.url);
const topojson = require('topojson-client');

// Coordinates are integers on a square grid over the Mercator world, x from the
// antimeridian eastwards and y from the north: one unit is under a pixel at the zoom
// where each scale stops being drawn.
const SCALES = [
  { name: '110m', grid: 1 << 16 },
  { name: '50m', grid: 1 << 20 },
];
const MAX_LATITUDE = 85.0511287798;

function project([lon, lat], grid) {
  const clamped = Math.max(-MAX_LATITUDE, Math.min(MAX_LATITUDE, lat));
  const s = Math.sin((clamped * Math.PI) / 180);
  const x = (lon + 180) / 360;
  const y = 0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI);
  return [Math.round(x * grid), Math.round(y * grid)];
}

// A line whose longitudes jump across the antimeridian is made continuous, running
// past +-180; the drawing then needs it again one world over (copiesOf). A ring that
// goes once around the pole (Antarctica) is kept as it is: its jump runs along the
// map's edge.
function unwrap(coordinates, isRing) {
  const out = [];
  let shift = 0, last = null;
  for (const [lon, lat] of coordinates) {
    if (last !== null) {
      if (lon + shift - last > 180) shift -= 360;
      else if (last - (lon + shift) > 180) shift += 360;
    }
    last = lon + shift;
    out.push([last, lat]);
  }
  if (isRing && out.length && Math.abs(out[out.length - 1][0] - out[0][0]) > 180) return coordinates;
  return out;
}

// The line itself, and one world east or west when it runs past the antimeridian.
function copiesOf(coordinates) {
  const lons = coordinates.map((p) => p[0]);
  const copies = [coordinates];
  if (Math.min(...lons) < -180) copies.push(coordinates.map(([lon, lat]) => [lon + 360, lat]));
  if (Math.max(...lons) > 180) copies.push(coordinates.map(([lon, lat]) => [lon - 360, lat]));
  return copies;
}

// A line as [x0, y0, dx1, dy1, ...], repeated points dropped.
function encodeLine(coordinates, grid) {
  const out = [];
  let lastX = null, lastY = null;
  for (const point of coordinates) {
    const [x, y] = project(point, grid);
    if (x === lastX && y === lastY) continue;
    if (lastX === null) out.push(x, y);
    else out.push(x - lastX, y - lastY);
    lastX = x; lastY = y;
  }
  return out;
}

function polygonsOf(geometry) {
  if (!geometry) return [];
  return geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.coordinates;
}

function ringArea(ring) {
  let area = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) area += (ring[j][0] + ring[i][0]) * (ring[j][1] - ring[i][1]);
  return Math.abs(area / 2);
}

// The label point of a country: the centroid of its largest part, in projected units,
// and the width of that part (the label is shown only where it fits).
function labelOf(feature, grid) {
  let best = null, bestArea = -1;
  for (const polygon of polygonsOf(feature.geometry)) {
    const ring = polygon[0].map((p) => project(p, grid));
    const area = ringArea(ring);
    if (area > bestArea) { bestArea = area; best = ring; }
  }
  if (!best) return null;
  let cx = 0, cy = 0, a = 0, minX = Infinity, maxX = -Infinity;
  for (let i = 0, j = best.length - 1; i < best.length; j = i++) {
    const f = best[j][0] * best[i][1] - best[i][0] * best[j][1];
    cx += (best[j][0] + best[i][0]) * f;
    cy += (best[j][1] + best[i][1]) * f;
    a += f;
    minX = Math.min(minX, best[i][0]);
    maxX = Math.max(maxX, best[i][0]);
  }
  if (!a) return null;
  return [Math.round(cx / (3 * a)), Math.round(cy / (3 * a)), maxX - minX, Math.round(bestArea)];
}

function buildScale({ name, grid }) {
  const land = require(`world-atlas/land-${name}.json`);
  const countries = require(`world-atlas/countries-${name}.json`);
  const landPolygons = [];
  for (const feature of topojson.feature(land, land.objects.land).features)
    for (const polygon of polygonsOf(feature.geometry)) {
      // A polygon past the antimeridian is drawn twice, once in each world.
      const rings = polygon.map((ring) => unwrap(ring, true));
      const shifted = copiesOf(rings.flat());
      shifted.forEach((_, copy) => {
        const offset = copy === 0 ? 0 : shifted[copy][0][0] - rings[0][0][0];
        landPolygons.push(rings.map((ring) => encodeLine(ring.map(([lon, lat]) => [lon + offset, lat]), grid))
          .filter((ring) => ring.length >= 6));
      });
    }
  const borders = topojson.mesh(countries, countries.objects.countries, (a, b) => a !== b).coordinates
    .flatMap((line) => copiesOf(unwrap(line, false))).map((line) => encodeLine(line, grid))
    .filter((line) => line.length >= 4);
  const labels = [];
  for (const feature of topojson.feature(countries, countries.objects.countries).features) {
    const label = feature.properties && feature.properties.name && labelOf(feature, grid);
    if (label) labels.push([feature.properties.name, ...label]);
  }
  // Largest first: where two labels would overlap, the larger country's is shown.
  labels.sort((a, b) => b[4] - a[4] || (a[0] < b[0] ? -1 : 1));
  return {
    scale: name,
    grid,
    attribution: 'Natural Earth',
    land: landPolygons.filter((polygon) => polygon.length > 0),
    borders,
    countries: labels.map(([label, x, y, width]) => [label, x, y, width]),
  };
}

const [outDir, maxGzip] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node cmake/basemap-data.mjs OUT_DIR [MAX_GZIP_BYTES]');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
let gzipped = 0;
for (const scale of SCALES) {
  const text = JSON.stringify(buildScale(scale));
  gzipped += gzipSync(text, { level: 9 }).length;
  writeFileSync(path.join(outDir, `basemap-${scale.name}.json`), text);
}
if (maxGzip && gzipped > Number(maxGzip)) {
  console.error(`basemap data: ${gzipped} bytes gzip-compressed, over the budget of ${maxGzip}`);
  process.exit(1);
}
