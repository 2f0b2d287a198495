// Data and heatmap layers in a real browser: the server answers each viewport with
// the features it shows, the page draws them with their styles (a choropleth of
// classes, a rule's colour), a click on a polygon reaches the server with the
// feature's id and properties and the server's style change is drawn at once, and
// a heatmap layer's grid is drawn as coloured heat on its canvas.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';
import { withMapPage, callbacksSettled } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const dataState = (page) => page.evaluate(() => OVDataLayers.state('MAP1'));

async function firstAnswer(page) {
  await page.waitForFunction(() => {
    const s = OVDataLayers.state('MAP1');
    return s && s.layers[0].number > 0 && s.lastFrameAt >= s.lastUpdateAt;
  });
  await callbacksSettled(page);
  return dataState(page);
}

// The canvas pixel at a map position, as [r, g, b, a].
function pixelAt(page, selector, x, y) {
  return page.evaluate(([sel, px, py]) => {
    const canvas = document.querySelector(sel);
    const ratio = canvas.width / canvas.clientWidth;
    return Array.from(canvas.getContext('2d').getImageData(px * ratio, py * ratio, 1, 1).data);
  }, [selector, Math.round(x), Math.round(y)]);
}
const fillAt = (page, x, y) => pixelAt(page, 'canvas.orvista-data-layer', x, y);

async function clientPoint(page, x, y) {
  const box = await page.locator('#MAP1map').boundingBox();
  return { x: box.x + x, y: box.y + y };
}

// Square "sq-r-c" in the layer's state (keys are row * 6 + column).
const square = (state, r, c) => state.layers[0].features.find((f) => f.key === r * 6 + c);

test('the choropleth draws each square in its class colour and parks by their rule', async () => {
  await withMapPage(browser, 'data', async ({ page }) => {
    const state = await firstAnswer(page);
    assert.equal(state.layers[0].features.length, 36, 'every square of the view and its margin');
    assert.equal(state.layers[0].styles.length, 1 + 1 + 7, 'the layer\'s style, the park rule, seven classes');
    // Population 1..36 in 7 quantiles: up to 5, 10, 15, 20, 25, 30, and above.
    const cases = [
      [0, 1, [255, 255, 255], 'population 2: the first class, the ramp\'s first colour'],
      [3, 1, [255, 153, 153], 'population 20: the fourth class'],
      [5, 4, [255, 0, 0], 'population 35: the last class, the ramp\'s last colour'],
      [2, 2, [0, 192, 0], 'a park on the diagonal: the rule\'s green'],
    ];
    for (const [r, c, colour, what] of cases) {
      const f = square(state, r, c);
      const [red, green, blue, alpha] = await fillAt(page, f.x, f.y);
      assert.deepEqual([red, green, blue, alpha], [...colour, 255], what);
    }
    assert.equal((await fillAt(page, 5, 5))[3], 0, 'nothing outside the squares');
  });
});

test('a click on a polygon raises the event with its id and properties; its new style is drawn', async () => {
  await withMapPage(browser, 'data', async ({ page, waitForEvent, events }) => {
    const state = await firstAnswer(page);
    const f = square(state, 3, 1);
    const at = await clientPoint(page, f.x, f.y);
    await page.mouse.move(at.x, at.y);
    const enter = await waitForEvent('OnAsyncFeatureMouseEnter');
    assert.equal(enter.FeatureId, 'sq-3-1');
    assert.equal(await page.evaluate(() => document.querySelector('.orvista-data-tooltip').textContent), 'Square 3,1');
    await page.mouse.click(at.x, at.y);
    const click = await waitForEvent('OnAsyncFeatureClick');
    assert.equal(click.LayerIndex, 0);
    assert.equal(click.FeatureId, 'sq-3-1');
    assert.deepEqual(JSON.parse(click.Properties), { name: 'Square 3,1', population: 20, kind: 'town' });
    assert.ok(Math.abs(click.Latitude - 48.85904 - 0.025) < 0.03 && Math.abs(click.Longitude - 2.294297 + 0.075) < 0.03,
      `the click's position ${click.Latitude}, ${click.Longitude}`);
    assert.ok(!events().some((e) => e.event === 'OnAsyncMapClick'), 'not also a click on the map');
    // The handler gave the square a blue fill of its own: drawn within the callback's answer.
    await callbacksSettled(page);
    await page.waitForFunction(() => { const s = OVDataLayers.state('MAP1'); return s.lastFrameAt >= s.lastUpdateAt; });
    const [red, green, blue] = await fillAt(page, f.x, f.y + 10);
    assert.deepEqual([red, green, blue], [0, 0, 255], 'the clicked square is blue now');
    await page.mouse.move(at.x, at.y - 400);
    const exit = await waitForEvent('OnAsyncFeatureMouseExit');
    assert.equal(exit.FeatureId, 'sq-3-1');
  });
});

test('panning sends the squares that come into view and drops those that leave', async () => {
  await withMapPage(browser, 'data', async ({ page }) => {
    let state = await firstAnswer(page);
    const before = state.layers[0].number;
    await page.evaluate(() => MAP1map.setZoom(14));
    await page.waitForFunction((n) => OVDataLayers.state('MAP1').layers[0].number > n, before);
    await callbacksSettled(page);
    state = await dataState(page);
    assert.ok(state.layers[0].features.length < 36, `only the squares near the centre: ${state.layers[0].features.length}`);
    assert.equal(state.layers[0].zoom, 14);
  });
});

test('the heatmap layer draws the grid of its points as coloured heat', async () => {
  await withMapPage(browser, 'heatmap', async ({ page }) => {
    await page.waitForFunction(() => {
      const h = OVDataLayers.state('MAP1').heatmaps[0];
      return h.grid && h.spots > 0 && h.lastFrameAt > 0;
    });
    const heat = (await dataState(page)).heatmaps[0];
    assert.equal(heat.grid.zoom, 11);
    assert.equal(heat.grid.cell, 16, 'cells of the power of two nearest half the radius');
    const [r, g, b, a] = await pixelAt(page, 'canvas.orvista-heatmap-layer', 400, 300);
    assert.ok(a > 150 && r > 200 && b < 100, `hot at the cloud's centre: ${[r, g, b, a]}`);
    assert.equal((await pixelAt(page, 'canvas.orvista-heatmap-layer', 20, 20))[3], 0, 'cold far from it');
  });
});

test('the demo with --countries and --heatmap: a click on a country logs its properties', async () => {
  const host = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'),
    ['--port', '0', '--countries', '--heatmap', '100000']);
  try {
    await host.waitForLine((line) => line.includes('countries ready'), 60000);
    await host.waitForLine((line) => line.includes('heatmap of 100000 points ready'), 60000);
    const page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
    try {
      const state = await firstAnswer(page);
      assert.equal(state.layers[0].features.length, 180, 'the world\'s 180 countries');
      await page.waitForFunction(() => OVDataLayers.state('MAP1').heatmaps[0].spots > 0);
      const inner = state.layers[0].features.find((f) => f.x > 300 && f.x < 500 && f.y > 250 && f.y < 350);
      const at = await clientPoint(page, inner.x, inner.y);
      await page.mouse.click(at.x, at.y);
      await page.waitForFunction(() => document.body.innerText.includes('OnAsyncFeatureClick'));
      const log = await page.evaluate(() => document.body.innerText);
      assert.match(log, new RegExp(`FeatureId=${inner.key}\\s+Properties=\\{"name":"Country ${inner.key}","population":\\d+`));
      assert.deepEqual(page.scriptErrors, []);
    } finally {
      await page.close();
    }
  } finally {
    await host.stop();
  }
});
