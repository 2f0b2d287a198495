// Tiles from one file: with ORVISTA_TILES_FILE the demo host serves a PMTiles or an
// MBTiles archive (written here by apps/tile-archives) at /tiles/{z}/{x}/{y} and the
// map shows its tiles: image tiles as they are, vector tiles drawn in the browser;
// the archive's attribution is shown. A file that cannot be used stops the start
// with one line naming it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';

const MAX_ZOOM = 4;
let browser;
let work;
const archives = {};

function demo(env) {
  return startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0'], { env });
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'orvista-archives-'));
  const make = path.join(buildDir(), 'apps/tile-archives/orvista-make-tile-archive');
  for (const [name, file, kind] of [['pmtiles', 'raster.pmtiles', 'png'], ['mbtiles', 'raster.mbtiles', 'png'],
                                    ['vector', 'vector.pmtiles', 'mvt']]) {
    archives[name] = path.join(work, file);
    execFileSync(make, [archives[name], kind, `0-${MAX_ZOOM}`]);
  }
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function openDemo(host) {
  const page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
  await page.waitForFunction(() => window.MAP1map && google.maps.__engine.snapshot(MAP1map).tilesLoaded >= 1);
  return page;
}

for (const kind of ['pmtiles', 'mbtiles']) {
  test(`image tiles of an ${kind === 'pmtiles' ? 'PMTiles' : 'MBTiles'} archive are shown, enlarged past its zooms`, async () => {
    const host = await demo({ ORVISTA_TILES_FILE: archives[kind] });
    try {
      const page = await openDemo(host);
      await page.waitForFunction(() => {
        const tiles = [...document.querySelectorAll('#MAP1map img.leaflet-tile')];
        return tiles.length > 0 && tiles.every((img) => img.complete && img.naturalWidth === 256);
      });
      const state = await page.evaluate(() => ({
        srcs: [...document.querySelectorAll('#MAP1map img.leaflet-tile')].map((img) => new URL(img.src).pathname),
        attribution: document.querySelector('#MAP1map .leaflet-control-attribution')?.textContent,
        tiles: google.maps.__engine.snapshot(MAP1map).tiles,
        zoom: MAP1map.getZoom(),
      }));
      assert.ok(state.zoom > 4);
      assert.equal(state.tiles, `/tiles/{z}/{x}/{y}#zooms=0-${MAX_ZOOM}`);
      assert.ok(state.srcs.every((src) => new RegExp(`^/tiles/${MAX_ZOOM}/\\d+/\\d+$`).test(src)), state.srcs.join('\n'));
      assert.equal(state.attribution, 'Orvista test tiles');
      assert.deepEqual(page.scriptErrors, []);
      await page.close();
    } finally {
      await host.stop();
    }
  });
}

test('vector tiles of an archive are drawn in the browser', async () => {
  const host = await demo({ ORVISTA_TILES_FILE: archives.vector });
  try {
    const page = await openDemo(host);
    await page.evaluate(() => { MAP1map.setZoom(3); MAP1map.setCenter({ lat: 20, lng: 0 }); });
    // Each tile holds one square over its middle: drawn, a tile has pixels of two colours.
    const colours = await (await page.waitForFunction(() => {
      const tiles = [...document.querySelectorAll('#MAP1map canvas.leaflet-tile')];
      if (!tiles.length) return null;
      const seen = new Set();
      for (const tile of tiles) {
        const c = tile.getContext('2d');
        const at = (x, y) => [...c.getImageData(Math.floor(x * tile.width), Math.floor(y * tile.height), 1, 1).data].join();
        seen.add(at(0.5, 0.5));
        seen.add(at(0.05, 0.05));
      }
      return seen.size >= 2 ? [...seen] : null;
    })).jsonValue();
    assert.ok(colours.length >= 2);
    const state = await page.evaluate(() => ({
      tiles: google.maps.__engine.snapshot(MAP1map).tiles,
      attribution: document.querySelector('#MAP1map .leaflet-control-attribution')?.textContent,
    }));
    assert.equal(state.tiles, `/tiles/{z}/{x}/{y}.mvt#zooms=0-${MAX_ZOOM}`);
    assert.equal(state.attribution, 'Orvista test tiles');
    assert.deepEqual(page.scriptErrors, []);
    await page.close();
  } finally {
    await host.stop();
  }
});

test('the tile route answers types, encodings, tags and 404s', async () => {
  const host = await demo({ ORVISTA_TILES_FILE: archives.vector });
  const base = host.url.match(/http:\/\/\S+/)[0].replace(/\/$/, '');
  try {
    const tile = await fetch(`${base}/tiles/2/1/1.mvt`, { headers: { 'accept-encoding': 'gzip' } });
    assert.equal(tile.status, 200);
    assert.equal(tile.headers.get('content-type'), 'application/vnd.mapbox-vector-tile');
    assert.equal(tile.headers.get('content-encoding'), 'gzip');
    assert.equal(tile.headers.get('cache-control'), 'public, max-age=86400');
    const tag = tile.headers.get('etag');
    assert.match(tag, /^"[^"]+"$/);
    await tile.arrayBuffer();
    const again = await fetch(`${base}/tiles/2/1/1.mvt`, { headers: { 'accept-encoding': 'gzip', 'if-none-match': tag } });
    assert.equal(again.status, 304);
    for (const missing of [`/tiles/${MAX_ZOOM + 1}/0/0`, '/tiles/2/4/0', '/tiles/2/1', '/tiles/99999999999999/1/1',
                           '/tiles/2/1/1.exe', '/tiles/../../etc/passwd', '/tiles/']) {
      const answer = await fetch(base + missing);
      assert.equal(answer.status, 404, missing);
      await answer.arrayBuffer();
    }
  } finally {
    await host.stop();
  }
  // Under a base path the tiles live below it, and only there.
  const mounted = await demo({ ORVISTA_TILES_FILE: archives.vector, ORVISTA_BASE_PATH: '/maps-app' });
  try {
    const root = new URL(mounted.url.match(/http:\/\/\S+/)[0]).origin;
    assert.equal((await fetch(`${root}/maps-app/tiles/1/1/0.mvt?v=1`)).status, 200);
    assert.equal((await fetch(`${root}/tiles/1/1/0.mvt`)).status, 404);
  } finally {
    await mounted.stop();
  }
});

test('a file that cannot be used stops the start with one line naming it', () => {
  const text = path.join(work, 'notes.txt');
  writeFileSync(text, 'no tiles here\n');
  for (const [file, cause] of [[text, 'neither a PMTiles nor an MBTiles archive'],
                               [path.join(work, 'missing.pmtiles'), 'No such file or directory']]) {
    const run = spawnSync(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0'], {
      env: { ...process.env, ORVISTA_TILES_FILE: file }, encoding: 'utf8', timeout: 10000,
    });
    assert.notEqual(run.status, 0);
    const lines = run.stderr.trim().split('\n');
    assert.equal(lines.length, 1, run.stderr);
    assert.ok(lines[0].includes(`cannot use the tiles file "${file}": ${cause}`), lines[0]);
  }
});
