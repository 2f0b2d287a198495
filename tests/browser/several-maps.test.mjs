// Three maps on one page of the map test host, each with its own markers, point
// layer or clustering: real clicks raise each map's own events, a handler of one map
// changes another one only, and the keyboard walks each map's markers on their own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { withMapPage, callbacksSettled } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const NAMES = ['MAP1', 'MAP2', 'MAP3'];
const CENTRES = { MAP1: [48.85904, 2.294297], MAP2: [45.764, 4.8357], MAP3: [43.2965, 5.3698] };
// The event name a map's events are logged under.
const eventOf = (name, event) => (name === 'MAP1' ? event : `${name}:${event}`);
// A map's markers in the page, by its namespace ("" for the first map).
const titlesOf = (page, name) => page.evaluate((n) =>
  window[(n === 'MAP1' ? '' : `${n}_`) + 'allmarkers'].map((m) => m.getTitle()), name);
const viewOf = (page, name) => page.evaluate((n) => {
  const map = window[`${n}map`];
  return { lat: map.getCenter().lat(), lng: map.getCenter().lng(), zoom: map.getZoom() };
}, name);

// Opens the three-map page once every map has loaded its first tiles.
function withMaps(body) {
  return withMapPage(browser, 'several-maps', async (session) => {
    await session.page.waitForFunction(() => window.MAP2map && window.MAP3map);
    for (const name of NAMES) await session.waitForEvent(eventOf(name, 'OnAsyncDownloadFinish'));
    await callbacksSettled(session.page);
    await body(session);
  });
}

// A point of the map clear of its markers and points: south-east of its centre.
async function clickClear(page, name) {
  const box = await page.locator(`#${name}map`).boundingBox();
  await page.mouse.click(box.x + 260, box.y + 230);
  return { x: box.x + 260, y: box.y + 230 };
}

test('a click on each of three maps raises that map\'s event with its own position', () =>
  withMaps(async ({ page, waitForEvent, events }) => {
    for (const name of ['MAP3', 'MAP2', 'MAP1']) {
      const at = await clickClear(page, name);
      const click = await waitForEvent(eventOf(name, 'OnAsyncMapClick'));
      const [lat, lng] = CENTRES[name];
      assert.ok(click.Latitude < lat && click.Latitude > lat - 0.3, `${name} ${click.Latitude}`);
      assert.ok(click.Longitude > lng && click.Longitude < lng + 0.3, `${name} ${click.Longitude}`);
      assert.deepEqual([click.X, click.Y], [Math.round(at.x), Math.round(at.y)]);
    }
    const clicks = events().filter((e) => /OnAsyncMapClick$/.test(e.event)).map((e) => e.event);
    assert.deepEqual(clicks, ['MAP3:OnAsyncMapClick', 'MAP2:OnAsyncMapClick', 'OnAsyncMapClick']);
  }));

test('markers added to map 2 appear on map 2 only', () =>
  withMaps(async ({ page, waitForEvent }) => {
    const before = {};
    for (const name of NAMES) before[name] = await titlesOf(page, name);
    assert.deepEqual([before.MAP1.length, before.MAP2.length, before.MAP3.length], [2, 20, 22]);
    await clickClear(page, 'MAP2');
    await waitForEvent('MAP2:OnAsyncMapClick');
    await page.waitForFunction(() => MAP2_allmarkers.length === 21);
    await callbacksSettled(page);
    assert.deepEqual(await titlesOf(page, 'MAP2'), [...before.MAP2, 'Added']);
    assert.deepEqual(await titlesOf(page, 'MAP1'), before.MAP1);
    assert.deepEqual(await titlesOf(page, 'MAP3'), before.MAP3);
    const drawn = await page.evaluate(() => ['MAP1', 'MAP2', 'MAP3'].map((n) => google.maps.__engine
      .snapshot(window[`${n}map`]).overlays.filter((o) => o.kind === 'marker' && o.title === 'Added').length));
    assert.deepEqual(drawn, [0, 1, 0]);
  }));

test('a handler of map 1 that changes map 3 changes map 3 only, with its commands in order', () =>
  withMaps(async ({ page, waitForEvent }) => {
    const views = {};
    for (const name of NAMES) views[name] = await viewOf(page, name);
    await clickClear(page, 'MAP1');
    const click = await waitForEvent('OnAsyncMapClick');
    // The pan, then the marker at the same place.
    await page.waitForFunction(() => MAP3_allmarkers.length === 23);
    await callbacksSettled(page);
    await page.evaluate(() => google.maps.__engine.flush());
    const moved = await viewOf(page, 'MAP3');
    assert.ok(Math.abs(moved.lat - click.Latitude) < 1e-6 && Math.abs(moved.lng - click.Longitude) < 1e-6,
      JSON.stringify(moved));
    const added = await page.evaluate(() => MAP3_allmarkers[22].getPosition().toJSON());
    assert.ok(Math.abs(added.lat - click.Latitude) < 1e-6 && Math.abs(added.lng - click.Longitude) < 1e-6);
    assert.deepEqual(await viewOf(page, 'MAP1'), views.MAP1);
    assert.deepEqual(await viewOf(page, 'MAP2'), views.MAP2);
    assert.deepEqual([(await titlesOf(page, 'MAP1')).length, (await titlesOf(page, 'MAP2')).length], [2, 20]);
  }));

test('point layers on two maps and clustering on two maps work at once, each on its own map', () =>
  withMaps(async ({ page }) => {
    // Each point layer answers its own viewport: three groups of 30 around its own centre.
    await page.waitForFunction(() => ['MAP1', 'MAP2'].every((n) => {
      const s = OVPointLayers.state(n);
      return s && s.layers[0].number > 0 && s.lastFrameAt >= s.lastUpdateAt;
    }));
    for (const name of ['MAP1', 'MAP2']) {
      const layer = await page.evaluate((n) => OVPointLayers.state(n).layers[0], name);
      const groups = layer.elements.filter((e) => e.count === 30);
      assert.equal(groups.length, 3, name);
      for (const g of groups) assert.ok(Math.abs(g.lat - CENTRES[name][0]) < 0.05, `${name} ${g.lat}`);
    }
    assert.deepEqual(await page.evaluate(() => ['MAP1', 'MAP2', 'MAP3'].map((n) =>
      document.querySelectorAll(`#${n}map canvas.orvista-point-layer`).length)), [1, 1, 0]);

    // Each clustered map gathers its own heap of twenty; its lone markers stand alone.
    await page.evaluate(() => google.maps.__engine.flush());
    const badges = (name) => page.evaluate((n) => [...document.querySelectorAll(`#${n}map .marker-cluster`)]
      .map((el) => ({ count: Number(el.textContent), box: el.getBoundingClientRect().toJSON() })), name);
    await page.waitForFunction(() => document.querySelectorAll('#MAP3map .marker-cluster').length > 0);
    const onMap2 = await badges('MAP2');
    const onMap3 = await badges('MAP3');
    assert.equal(onMap2.reduce((sum, b) => sum + b.count, 0), 20);
    assert.equal(onMap3.reduce((sum, b) => sum + b.count, 0), 20);
    assert.equal((await badges('MAP1')).length, 0);

    // A click on map 3's cluster zooms map 3 only.
    const zooms = await Promise.all(NAMES.map(async (n) => (await viewOf(page, n)).zoom));
    const badge = onMap3[0].box;
    await page.mouse.click(badge.x + badge.width / 2, badge.y + badge.height / 2);
    await page.waitForFunction((z) => MAP3map.getZoom() > z, zooms[2]);
    await callbacksSettled(page);
    assert.deepEqual([(await viewOf(page, 'MAP1')).zoom, (await viewOf(page, 'MAP2')).zoom], zooms.slice(0, 2));
  }));

test('keyboard focus moves through each map\'s markers separately', () =>
  withMaps(async ({ page, waitForEvent }) => {
    await page.evaluate(() => google.maps.__engine.flush());
    const keysOf = (name) => page.evaluate((n) => [...document.querySelectorAll(`#${n}map .orvista-marker-key`)]
      .map((b) => b.getAttribute('aria-label')), name);
    assert.deepEqual(await keysOf('MAP1'), ['Paris west', 'Paris east']);
    const map3Keys = await keysOf('MAP3');
    const map3Titles = await titlesOf(page, 'MAP3');
    assert.ok(map3Keys.includes('Marseille north') && map3Keys.includes('Marseille south'), map3Keys.join());
    assert.ok(map3Keys.every((k) => map3Titles.includes(k)), map3Keys.join());
    assert.ok((await keysOf('MAP2')).every((k) => k.startsWith('Heap ')));

    // Tab from a map's container reaches that map's markers, in their order.
    const focusedKey = () => page.evaluate(() => {
      const el = document.activeElement;
      return el.classList.contains('orvista-marker-key') ? { map: el.closest('.ov-control').id, name: el.getAttribute('aria-label') } : null;
    });
    async function tabToKey(from) {
      await page.focus(`#${from}map`);
      for (let i = 0; i < 40; ++i) {
        await page.keyboard.press('Tab');
        const key = await focusedKey();
        if (key) return key;
      }
      return null;
    }
    assert.deepEqual(await tabToKey('MAP1'), { map: 'MAP1', name: 'Paris west' });
    await page.keyboard.press('Tab');
    assert.deepEqual(await focusedKey(), { map: 'MAP1', name: 'Paris east' });

    const first = await tabToKey('MAP3');
    assert.equal(first.map, 'MAP3');
    await page.keyboard.press('Enter');
    const click = await waitForEvent('MAP3:OnAsyncMarkerClick');
    assert.equal(click.MarkerTitle, first.name);
    assert.equal(click.IdMarker, map3Titles.indexOf(first.name));
    await callbacksSettled(page);
  }));
