// The offline world basemap: without a tile source the demo's map shows Natural
// Earth's land where land is and sea where sea is, at the coarse scale and the fine
// one, in every map type's colours.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';

const LAND = [0xf4, 0xf2, 0xed];
const SEA = [0xca, 0xdf, 0xea];

let browser;
let host;
let page;

before(async () => {
  browser = await launchBrowser();
  host = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0']);
  page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
  await page.waitForFunction(() => window.MAP1map && google.maps.__engine.snapshot(MAP1map).tilesLoaded >= 1);
});
after(async () => {
  await browser?.close();
  await host?.stop();
});

// The basemap's colour at the map's centre, read from the tile canvas under it once
// that tile is drawn with the scale its zoom wants.
async function centreColour(lat, lng, zoom, scale) {
  await page.evaluate(([la, ln, z]) => { MAP1map.setZoom(z); MAP1map.setCenter({ lat: la, lng: ln }); }, [lat, lng, zoom]);
  const handle = await page.waitForFunction((wanted) => {
    const box = document.getElementById('MAP1map').getBoundingClientRect();
    const x = box.left + box.width / 2, y = box.top + box.height / 2;
    for (const tile of document.querySelectorAll('#MAP1map canvas[data-orvista-basemap]')) {
      const r = tile.getBoundingClientRect();
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
      if (tile.getAttribute('data-orvista-basemap') !== wanted) return null;
      const px = Math.floor((x - r.left) * tile.width / r.width), py = Math.floor((y - r.top) * tile.height / r.height);
      return [...tile.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)];
    }
    return null;
  }, scale);
  return handle.jsonValue();
}

function assertColour(actual, expected, where) {
  assert.ok(actual.every((v, i) => Math.abs(v - expected[i]) <= 2), `${where}: rgb(${actual}) is not rgb(${expected})`);
}

test('Paris is land and the mid-Atlantic sea, at both scales', async () => {
  for (const [zoom, scale] of [[3, '110m'], [6, '50m'], [12, '50m']]) {
    assertColour(await centreColour(48.8566, 2.3522, zoom, scale), LAND, `Paris at zoom ${zoom}`);
    assertColour(await centreColour(30, -40, Math.min(zoom, 6), Math.min(zoom, 6) >= 4 ? '50m' : '110m'), SEA,
      `the mid-Atlantic at zoom ${Math.min(zoom, 6)}`);
  }
  // Lake-free inland and open ocean far from the data's edges.
  assertColour(await centreColour(-25, 134, 4, '50m'), LAND, 'central Australia');
  assertColour(await centreColour(-40, -130, 3, '110m'), SEA, 'the South Pacific');
  assert.deepEqual(page.scriptErrors, []);
});

test('each map type has its own colours and the basemap draws country names', async () => {
  const colours = new Map();
  for (const type of ['roadmap', 'satellite', 'terrain']) {
    await page.evaluate((t) => MAP1map.setMapTypeId(t), type);
    colours.set(type, await centreColour(48.8566, 2.3522, 5, '50m'));
  }
  assert.equal(new Set([...colours.values()].map(String)).size, 3);
  await page.evaluate(() => MAP1map.setMapTypeId('roadmap'));
  // A label is drawn text: the tile under France's label point has pixels far darker
  // than land, border or coast.
  await page.evaluate(() => { MAP1map.setZoom(5); MAP1map.setCenter({ lat: 46.6, lng: 2.4 }); });
  const darkest = await (await page.waitForFunction(() => {
    const box = document.getElementById('MAP1map').getBoundingClientRect();
    const x = box.left + box.width / 2, y = box.top + box.height / 2;
    for (const tile of document.querySelectorAll('#MAP1map canvas[data-orvista-basemap="50m"]')) {
      const r = tile.getBoundingClientRect();
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
      const data = tile.getContext('2d').getImageData(0, 0, tile.width, tile.height).data;
      let min = 255;
      for (let i = 0; i < data.length; i += 4) min = Math.min(min, data[i]);
      return min;
    }
    return null;
  })).jsonValue();
  assert.ok(darkest < 0x80, `darkest red value ${darkest}`);
  assert.deepEqual(page.scriptErrors, []);
});
