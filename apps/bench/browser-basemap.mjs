#!/usr/bin/env node
// Browser benchmark of the offline basemap's first frame, in one headless-Chromium
// run: a 1024 x 768 map of the world at zoom 2 made with the local maps engine and no
// tile source (the basemap fetches its 1:110m data and draws its tiles), against
// plain Leaflet drawing the same Natural Earth layer (world-atlas' 1:110m land and
// country borders, as GeoJSON) with L.geoJSON on a canvas renderer. Each side is
// timed from just before its map is made to the end of the first frame that shows
// the whole view drawn, its data's fetch from the same loopback server included;
// ORVISTA_BENCH_RUNS fresh pages of each (default 5), alternating, and the medians.
// Then panning: at zoom 5 over Europe (1:50m data) the map is dragged across 2,000
// pixels in 120 steps, one a frame, and the longest gap between frames is reported
// (16.7 ms is 60 frames per second).
// Run from the repository root after a release build:
//   node apps/bench/browser-basemap.mjs [--json FILE]
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { launchBrowser } from '../../tests/browser/support/chromium.mjs';
import { startStaticServer, defaultMounts } from '../../tests/browser/support/static-server.mjs';

const require = createRequire(import.meta.url);
const topojson = require('topojson-client');

const RUNS = Number(process.env.ORVISTA_BENCH_RUNS ?? 5);
const jsonAt = process.argv.indexOf('--json');
const JSON_FILE = jsonAt > 0 ? process.argv[jsonAt + 1] : '';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const land = require('world-atlas/land-110m.json');
const countries = require('world-atlas/countries-110m.json');
const GEOJSON = JSON.stringify({
  type: 'FeatureCollection',
  features: [
    ...topojson.feature(land, land.objects.land).features.map((f) => ({ ...f, properties: { kind: 'land' } })),
    { type: 'Feature', properties: { kind: 'border' },
      geometry: topojson.mesh(countries, countries.objects.countries, (a, b) => a !== b) },
  ],
});

const page = (body) => (req, res) => {
  const html = `<!doctype html><html><head><meta charset="utf-8">
<style>body{margin:0} #m{width:1024px;height:768px}</style></head><body><div id="m"></div>${body}</body></html>`;
  res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
  res.end(html);
};

const ENGINE_PAGE = page(`<script src="/maps/api/js"></script><script>
  window.panBench = function () {
    var map = new google.maps.Map(document.getElementById('m'), { center: { lat: 50, lng: 10 }, zoom: 5 });
    function drawn() {
      var tiles = document.querySelectorAll('#m canvas[data-orvista-basemap]');
      return tiles.length > 0 && [].every.call(tiles, function (t) { return t.getAttribute('data-orvista-basemap') === '50m'; });
    }
    return new Promise(function (resolve) {
      (function wait() {
        if (!drawn()) return requestAnimationFrame(wait);
        var steps = 0, last = 0, longest = 0;
        (function step(now) {
          if (last) longest = Math.max(longest, now - last);
          last = now;
          if (steps++ === 120) return resolve(longest);
          map.panBy(steps % 40 < 20 ? 17 : -17, steps % 60 < 30 ? 5 : -5);
          requestAnimationFrame(step);
        })(0);
      })();
    });
  };
  window.startBench = function () {
    return new Promise(function (resolve) {
      var start = performance.now();
      new google.maps.Map(document.getElementById('m'), { center: { lat: 0, lng: 0 }, zoom: 2 });
      (function check() {
        var tiles = document.querySelectorAll('#m canvas[data-orvista-basemap]');
        var done = tiles.length > 0 && [].every.call(tiles, function (t) { return t.getAttribute('data-orvista-basemap') === '110m'; });
        if (done) requestAnimationFrame(function () { resolve(performance.now() - start); });
        else requestAnimationFrame(check);
      })();
    });
  };
</script>`);

const LEAFLET_PAGE = page(`<link rel="stylesheet" href="/leaflet/leaflet.css"><script src="/leaflet/leaflet.min.js"></script><script>
  window.startBench = function () {
    var start = performance.now();
    var map = L.map('m', { renderer: L.canvas(), zoomControl: false, attributionControl: false }).setView([0, 0], 2);
    return fetch('/bench/world-110m.geojson').then(function (r) { return r.json(); }).then(function (data) {
      L.geoJSON(data, { style: function (f) {
        return f.properties.kind === 'land' ? { color: '#a8c5d5', weight: 0.6, fillColor: '#f4f2ed', fillOpacity: 1 }
                                            : { color: '#c2b2c6', weight: 0.7, fill: false };
      } }).addTo(map);
      return new Promise(function (resolve) {
        requestAnimationFrame(function () { requestAnimationFrame(function () { resolve(performance.now() - start); }); });
      });
    });
  };
</script>`);

const statics = await startStaticServer({
  ...defaultMounts(),
  '/bench/engine.html': ENGINE_PAGE,
  '/bench/leaflet.html': LEAFLET_PAGE,
  '/bench/world-110m.geojson': (req, res) => {
    res.writeHead(200, { 'content-type': 'application/json', 'cache-control': 'no-store' });
    res.end(GEOJSON);
  },
});
const browser = await launchBrowser();

async function firstFrame(which) {
  const context = await browser.newContext();
  const tab = await context.newPage();
  try {
    await tab.goto(`${statics.url}/bench/${which}.html`);
    await tab.waitForFunction(() => typeof window.startBench === 'function' && (window.google?.maps?.Map || window.L));
    return await tab.evaluate(() => window.startBench());
  } finally {
    await context.close();
  }
}

try {
  const engine = [], leaflet = [];
  for (let i = 0; i < RUNS; i++) {
    // Alternating which goes first, so that neither always meets a warmer machine.
    if (i % 2) { leaflet.push(await firstFrame('leaflet')); engine.push(await firstFrame('engine')); }
    else { engine.push(await firstFrame('engine')); leaflet.push(await firstFrame('leaflet')); }
  }
  const context = await browser.newContext();
  const tab = await context.newPage();
  await tab.goto(`${statics.url}/bench/engine.html`);
  await tab.waitForFunction(() => window.google?.maps?.Map);
  const longestFrameMs = await tab.evaluate(() => window.panBench());
  await context.close();
  const result = { engineMs: median(engine), leafletMs: median(leaflet), engine, leaflet,
                   geojsonBytes: GEOJSON.length, longestFrameMs };
  result.ratio = result.engineMs / result.leafletMs;
  console.log(`basemap first frame at zoom 2: ${result.engineMs.toFixed(1)} ms, L.geoJSON on a canvas ${result.leafletMs.toFixed(1)} ms: ${result.ratio.toFixed(2)} x`);
  console.log(`  panning at zoom 5: longest gap between frames ${longestFrameMs.toFixed(1)} ms`);
  console.log(`  runs: engine ${engine.map((v) => v.toFixed(1)).join(' ')}; leaflet ${leaflet.map((v) => v.toFixed(1)).join(' ')}`);
  if (JSON_FILE) writeFileSync(JSON_FILE, JSON.stringify(result, null, 2));
} finally {
  await browser.close();
  await statics.close();
}
