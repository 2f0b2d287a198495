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

// Whether two client rectangles share any pixel.
function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

test('the demo: layer badge beside the attribution, pan arrows as a cross, the command bar first in tab order', async () => {
  const base = `http://127.0.0.1:${tileServer.address().port}`;
  const host = await demo({ ORVISTA_TILE_URL: `${base}/road/{z}/{x}/{y}.png`, ORVISTA_TILE_ATTRIBUTION: ATTRIBUTION });
  try {
    const page = await openDemo(host);
    // From the page's start, Tab walks the command bar before anything in the map;
    // the local engine has no panoramas, so no street view is offered.
    const reached = [];
    for (let i = 0; i < 7; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.closest('[id]')?.id));
    }
    assert.deepEqual(reached, ['BTNPAN_BUTTON', 'BTNZOOMTO_BUTTON', 'BTNBOUNDS_BUTTON', 'BTNTYPE_BUTTON',
      'BTNTRAFFIC_BUTTON', 'BTNBIKE_BUTTON', 'MAP1map']);
    assert.equal(await page.locator('#BTNSTREET').count(), 0);
    await page.locator('#BTNTRAFFIC button').click();
    await page.locator('#BTNBIKE button').click();
    await page.waitForFunction(() => document.querySelector('#MAP1map .orvista-layers')?.textContent === 'Traffic · Bicycling');
    const boxes = await page.evaluate(() => {
      const rect = (el) => el.getBoundingClientRect().toJSON();
      const arrows = {};
      for (const b of document.querySelectorAll('#MAP1map .orvista-pan-control button')) arrows[b.title] = rect(b);
      return { badge: rect(document.querySelector('#MAP1map .orvista-layers')),
        attribution: rect(document.querySelector('#MAP1map .leaflet-control-attribution')), arrows };
    });
    assert.ok(!overlaps(boxes.badge, boxes.attribution), JSON.stringify(boxes));
    const { 'Pan up': up, 'Pan left': left, 'Pan right': right, 'Pan down': down } = boxes.arrows;
    assert.equal(up.left, down.left);          // up and down in the middle column
    assert.equal(left.top, right.top);         // left and right in the middle row
    assert.ok(left.right <= up.left && up.right <= right.left, JSON.stringify(boxes.arrows));
    assert.ok(up.bottom <= left.top && left.bottom <= down.top, JSON.stringify(boxes.arrows));

    assert.deepEqual(page.scriptErrors, []);
    await page.close();
  } finally {
    await host.stop();
  }
});
