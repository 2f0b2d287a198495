// Tiles as a setting: with ORVISTA_TILE_URL (and a template for satellite) pointing
// at a loopback tile server, the demo shows its tiles and the attribution; without
// it, the offline basemap with its own attribution.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';
import { leafletDir } from './support/static-server.mjs';

const TILE_PNG = readFileSync(path.join(leafletDir, 'images/marker-icon.png'));
const ATTRIBUTION = '&copy; <a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a> contributors';

let browser;
let tileServer;
const tileRequests = [];

function startTileServer() {
  return new Promise((resolve) => {
    const server = createServer((req, res) => {
      tileRequests.push(req.url);
      res.writeHead(200, { 'content-type': 'image/png', 'content-length': TILE_PNG.length });
      res.end(TILE_PNG);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function demo(env) {
  return startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0'], { env });
}

async function openDemo(host) {
  const page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
  await page.waitForFunction(() => window.MAP1map && google.maps.__engine.snapshot(MAP1map).tilesLoaded >= 1);
  return page;
}

before(async () => {
  browser = await launchBrowser();
  tileServer = await startTileServer();
});
after(async () => {
  await browser?.close();
  await new Promise((resolve) => tileServer?.close(resolve));
});

test('with a tile server set the demo shows its tiles and their attribution', async () => {
  const base = `http://127.0.0.1:${tileServer.address().port}`;
  const host = await demo({
    ORVISTA_TILE_URL: `${base}/road/{z}/{x}/{y}.png`,
    ORVISTA_TILE_URL_SATELLITE: `${base}/sat/{z}/{x}/{y}.png`,
    ORVISTA_TILE_ATTRIBUTION: ATTRIBUTION,
  });
  try {
    const page = await openDemo(host);
    const road = await page.evaluate(() => ({
      srcs: [...document.querySelectorAll('#MAP1map img.leaflet-tile')].map((img) => new URL(img.src).pathname),
      attribution: document.querySelector('#MAP1map .leaflet-control-attribution')?.textContent,
      link: document.querySelector('#MAP1map .leaflet-control-attribution a')?.href,
      notices: document.querySelectorAll('#MAP1map .orvista-grid-notice').length,
    }));
    assert.ok(road.srcs.length > 0);
    assert.ok(road.srcs.every((src) => /^\/road\/13\/\d+\/\d+\.png$/.test(src)), road.srcs.join('\n'));
    assert.ok(tileRequests.some((url) => url.startsWith('/road/13/')));
    assert.equal(road.attribution, '© OpenStreetMap contributors');
    assert.equal(road.link, 'https://www.openstreetmap.org/copyright');
    assert.equal(road.notices, 0);

    // The satellite type has its own template; the attribution stays.
    await page.locator('#BTNTYPE button').click();
    await page.waitForFunction(() => [...document.querySelectorAll('#MAP1map img.leaflet-tile')]
      .some((img) => new URL(img.src).pathname.startsWith('/sat/')));
    assert.equal(await page.locator('#MAP1map .leaflet-control-attribution').count(), 1);
    // Hybrid has none of its own and falls back to the road map's tiles.
    await page.locator('#BTNTYPE button').click();
    await page.waitForFunction(() => MAP1map.getMapTypeId() === 'hybrid' &&
      google.maps.__engine.snapshot(MAP1map).tiles.includes('/road/'));
    assert.equal(await page.locator('#MAP1map .leaflet-control-attribution').textContent(),
      '© OpenStreetMap contributors');
    assert.deepEqual(page.scriptErrors, []);
    await page.close();
  } finally {
    await host.stop();
  }
});

test('without a tile server the offline basemap shows with its attribution alone', async () => {
  const host = await demo({});
  try {
    const page = await openDemo(host);
    const state = await page.evaluate(() => ({
      attributions: [...document.querySelectorAll('#MAP1map .leaflet-control-attribution')].map((n) => n.textContent),
      tiles: google.maps.__engine.snapshot(MAP1map).tiles,
      tilesLoaded: google.maps.__engine.snapshot(MAP1map).tilesLoaded,
      loader: google.maps.__engine.loader.params,
      basemapTiles: document.querySelectorAll('#MAP1map canvas[data-orvista-basemap]').length,
    }));
    assert.deepEqual(state.attributions, ['Natural Earth']);
    assert.equal(state.tiles, null);
    assert.equal(state.tilesLoaded, 1);
    assert.equal(state.loader.tiles, undefined);
    assert.ok(state.basemapTiles > 0);
    assert.equal(await page.getByText('no tile server set').count(), 0);
    // Switching map types keeps one attribution.
    await page.locator('#BTNTYPE button').click();
    await page.waitForFunction(() => MAP1map.getMapTypeId() === 'satellite');
    assert.equal(await page.locator('#MAP1map .leaflet-control-attribution').count(), 1);
    assert.deepEqual(page.scriptErrors, []);
    await page.close();
  } finally {
    await host.stop();
  }
});
