// Point layers in a real browser: the server answers each viewport with the clusters
// and points it shows, the page draws them on its canvas, a click on a cluster zooms
// in and splits it, a click on a point reaches the server with the point's id, and
// panning sends only what changed; the demo's switch shows generated points.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';
import { withMapPage, callbacksSettled } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const layerState = (page) => page.evaluate(() => OVPointLayers.state('MAP1').layers[0]);

// Waits until the layer has applied an update after `number` and has drawn it.
async function updatedAfter(page, number) {
  await page.waitForFunction((n) => {
    const s = OVPointLayers.state('MAP1');
    return s.layers[0].number > n && s.lastFrameAt >= s.lastUpdateAt;
  }, number);
  await callbacksSettled(page);
  return layerState(page);
}

const visible = (e) => e.x >= 0 && e.x <= 800 && e.y >= 0 && e.y <= 600;

// Client coordinates of an element drawn on the map.
async function clientPoint(page, element) {
  const box = await page.locator('#MAP1map').boundingBox();
  return { x: box.x + element.x, y: box.y + element.y };
}

// The canvas pixel under a map position, as [r, g, b, a].
function pixelAt(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.querySelector('canvas.orvista-point-layer');
    const ratio = canvas.width / canvas.clientWidth;
    return Array.from(canvas.getContext('2d').getImageData(px * ratio, py * ratio, 1, 1).data);
  }, [Math.round(x), Math.round(y)]);
}

test('the first viewport shows the groups as clusters and the lone points, drawn', async () => {
  await withMapPage(browser, 'points', async ({ page }) => {
    const layer = await updatedAfter(page, 0);
    const shown = layer.elements.filter(visible);
    const groups = shown.filter((e) => e.count === 40);
    assert.equal(groups.length, 9, 'each dense group is one cluster of 40');
    // The five lone points stand alone (no scatter point lies that close to Paris).
    const lone = [[48.93, 2.05], [48.75, 2.55], [48.93, 2.56], [48.78, 2.02], [48.86, 2.62]];
    for (const [lat, lng] of lone) {
      assert.ok(shown.some((e) => e.count === 1 && Math.abs(e.lat - lat) < 1e-6 && Math.abs(e.lng - lng) < 1e-6),
        `lone point ${lat}, ${lng} is shown`);
    }
    // Elements beyond the viewport come with the margin; nothing far away does.
    assert.ok(layer.elements.some((e) => !visible(e)), 'the margin is sent');
    assert.ok(layer.elements.every((e) => e.x > -400 && e.x < 1200 && e.y > -300 && e.y < 900));
    // Drawn: the cluster's disc and an empty spot differ on the canvas.
    const [r, g, b, a] = await pixelAt(page, groups[0].x, groups[0].y);
    assert.ok(a > 200 && r > g && r > b, `cluster colour at its centre: ${[r, g, b, a]}`);
    assert.equal((await pixelAt(page, 5, 595))[3], 0);
  });
});

test('a click on a cluster zooms to its extent, where it splits into smaller parts', async () => {
  await withMapPage(browser, 'points', async ({ page, waitForEvent }) => {
    let layer = await updatedAfter(page, 0);
    const centre = layer.elements.filter((e) => e.count === 40).sort((a, b) =>
      Math.hypot(a.x - 400, a.y - 300) - Math.hypot(b.x - 400, b.y - 300))[0];
    const target = await clientPoint(page, centre);
    const before = layer.number;
    await page.mouse.click(target.x, target.y);
    layer = await updatedAfter(page, before);
    const zoom = await page.evaluate(() => MAP1map.getZoom());
    assert.ok(zoom >= 14, `zoomed in to the group's extent (zoom ${zoom})`);
    const parts = layer.elements.filter(visible);
    assert.ok(parts.length >= 2, 'the cluster has split');
    assert.equal(parts.reduce((n, e) => n + e.count, 0), 40, 'its parts hold its 40 points');
    await assert.rejects(waitForEvent('OnAsyncMapClick', () => true, 500), 'the click was not the map\'s');
  });
});

test('a click on a single point reaches the server with its id and position', async () => {
  await withMapPage(browser, 'points', async ({ page, waitForEvent }) => {
    const layer = await updatedAfter(page, 0);
    const lone = layer.elements.find((e) => e.count === 1 && Math.abs(e.lat - 48.93) < 1e-6);
    const target = await clientPoint(page, lone);
    await page.mouse.click(target.x, target.y);
    const event = await waitForEvent('OnAsyncPointClick');
    assert.deepEqual(event, { event: 'OnAsyncPointClick', LayerIndex: 0, UserId: 9001,
                              Latitude: 48.93, Longitude: 2.05 });
    // A click beside every element is the map's.
    await page.mouse.click(target.x + 40, target.y + 40);
    await waitForEvent('OnAsyncMapClick');
  });
});

test('panning adds and removes only what changed', async () => {
  await withMapPage(browser, 'points', async ({ page }) => {
    await updatedAfter(page, 0);
    await page.evaluate(() => MAP1map.setZoom(9));
    let layer = await updatedAfter(page, 1);
    const bodies = [];
    page.on('request', (request) => {
      const body = request.postData() ?? '';
      if (body.includes('DoOnAsyncPointLayerView')) bodies.push(body);
    });
    for (const [dx, dy] of [[250, 0], [0, -200], [-300, 150]]) {
      const before = new Map(layer.elements.map((e) => [e.key, e]));
      const views = await page.evaluate(() => OVPointLayers.state('MAP1').views);
      await page.evaluate(([x, y]) => MAP1map.panBy(x, y), [dx, dy]);
      await page.waitForFunction((n) => OVPointLayers.state('MAP1').views > n, views);
      await callbacksSettled(page);
      const number = layer.number;
      layer = await layerState(page);
      assert.equal(layer.number, number + 1, 'one update per pan');
      const after = new Map(layer.elements.map((e) => [e.key, e]));
      const added = [...after.keys()].filter((k) => !before.has(k));
      const removed = [...before.keys()].filter((k) => !after.has(k));
      assert.ok(added.length > 0 && removed.length > 0, 'the pan changes the margin\'s contents');
      assert.ok(after.size - added.length > 0, 'most elements stay');
      assert.equal(layer.lastAdded, added.length, 'the update adds exactly the new elements');
      assert.equal(layer.lastRemoved, removed.length, 'and removes exactly the gone ones');
    }
    assert.equal(bodies.length, 3, 'one viewport request per pan');
  });
});

test('the demo with --points shows a world of clusters that a click opens up', async () => {
  const host = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0', '--points', '200000']);
  try {
    await host.waitForLine((line) => line.includes('points ready'), 60000);
    const page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
    try {
      const first = await updatedAfter(page, 0);
      const clusters = first.elements.filter((e) => e.count > 1 && visible(e));
      assert.ok(clusters.length >= 10, `clusters over the world (${clusters.length})`);
      const total = first.elements.reduce((n, e) => n + e.count, 0);
      assert.ok(total > 150000 && total <= 200000, `the world's points (${total})`);
      const biggest = clusters.sort((a, b) => b.count - a.count)[0];
      const target = await clientPoint(page, biggest);
      await page.mouse.click(target.x, target.y);
      const zoomed = await updatedAfter(page, first.number);
      assert.ok(await page.evaluate(() => MAP1map.getZoom()) > 2);
      assert.ok(zoomed.elements.filter(visible).length > 1);
      assert.deepEqual(page.scriptErrors, []);
    } finally {
      await page.close();
    }
  } finally {
    await host.stop();
  }
});
