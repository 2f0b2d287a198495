// Editing and drawing in a real browser: what the user reshapes or draws with the
// mouse or the keyboard reaches the server's model, which holds it when the
// handler runs (the scenario logs the model's geometry from the handler).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { withMapPage, callbacksSettled, mapBox } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const withMap = (body) => withMapPage(browser, 'drawing', async (session) => {
  await session.waitForEvent('OnAsyncDownloadFinish');
  await session.page.waitForFunction(() => allpolylines.length === 2 && allpolygons.length === 2);
  await session.page.evaluate(() => google.maps.__engine.flush());
  await body(session);
});

// The centres of the vertex handles of a browser overlay, in the engine's order.
async function handles(page, list, index) {
  const id = await page.evaluate(([l, i]) => google.maps.__engine.idOf(window[l][i]), [list, index]);
  const boxes = await page.locator(`[data-orvista-handle="${id}"]`).evaluateAll((elements) =>
    elements.map((e) => e.getBoundingClientRect()).map((r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 })));
  assert.ok(boxes.length > 0, `${list}[${index}] has handles`);
  return boxes;
}

async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
}

const latLngAt = (page, x, y) => page.evaluate(([px, py]) => {
  const box = document.getElementById('MAP1map').getBoundingClientRect();
  const lmap = google.maps.__modules.leafletOf(MAP1map);
  const ll = lmap.containerPointToLatLng([px - box.x, py - box.y]);
  return { lat: ll.lat, lng: ll.lng };
}, [x, y]);

const points = (text) => text.split(';').map((p) => p.split(',').map(Number));

test('a dragged vertex of an editable polyline is the model path when the handler runs', () =>
  withMap(async ({ page, waitForEvent, events }) => {
    const [first] = await handles(page, 'allpolylines', 0);
    const to = { x: first.x + 30, y: first.y + 40 };
    await drag(page, first, to);
    const edit = await waitForEvent('OnAsyncPolylineEdit');
    await callbacksSettled(page);
    assert.equal(edit.ItemIndex, 1);
    const [moved, ...kept] = points(edit.Path);
    const expected = await latLngAt(page, to.x, to.y);
    assert.ok(Math.abs(moved[0] - expected.lat) < 1e-3 && Math.abs(moved[1] - expected.lng) < 1e-3,
      `moved vertex ${moved} near ${JSON.stringify(expected)}`);
    assert.deepEqual(kept, [[48.868, 2.294], [48.866, 2.326]]);
    // One report for the whole drag, not one per step.
    assert.equal(events().filter((e) => e.event === 'OnAsyncPolylineEdit').length, 1);
    // The browser still shows the edit: nothing the server sent undid it.
    const path = await page.evaluate(() => allpolylines[0].getPath().getArray().map((p) => [p.lat(), p.lng()]));
    assert.ok(Math.abs(path[0][0] - moved[0]) < 1e-5);
  }));

test("a circle's radius handle changes the model's radius; the plain polyline has no handles", () =>
  withMap(async ({ page, waitForEvent }) => {
    const [, edge] = await handles(page, 'allpolygons', 0);
    await drag(page, edge, { x: edge.x + 40, y: edge.y });
    const edit = await waitForEvent('OnAsyncPolygonEdit');
    assert.equal(edit.ItemIndex, 1);
    const [, where, radius] = /^circle (\S+) r(\d+)$/.exec(edit.Shape);
    assert.equal(where, '48.857000,2.275000', 'the centre stays');
    assert.ok(Number(radius) > 450 && Number(radius) < 1500, `radius ${radius} grew from 300`);
    const plainId = await page.evaluate(() => google.maps.__engine.idOf(allpolylines[1]));
    assert.equal(await page.locator(`[data-orvista-handle="${plainId}"]`).count(), 0);
  }));

test('a polygon drawn with the mouse from the toolbar joins Polygons() with its ItemIndex', () =>
  withMap(async ({ page, waitForEvent }) => {
    await page.locator('.leaflet-pm-icon-polygon').click();
    const { cx, cy } = await mapBox(page);
    const corners = [[cx - 60, cy + 60], [cx + 60, cy + 60], [cx, cy - 40]];
    for (const [x, y] of corners) await page.mouse.click(x, y);
    await page.mouse.click(corners[0][0], corners[0][1]); // the first vertex closes it
    const drawn = await waitForEvent('OnAsyncOverlayComplete');
    assert.deepEqual([drawn.Kind, drawn.ItemIndex, drawn.Points], ['polygon', 3, 3]);
    await page.waitForFunction(() => allpolygons.length === 3);
    await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.3, 1, 1));
    const model = await waitForEvent('Model');
    const added = model.Polygons.split('|')[2];
    assert.match(added, /^3 polygon /);
    const expected = await latLngAt(page, corners[0][0], corners[0][1]);
    const [firstPoint] = points(added.slice('3 polygon '.length));
    assert.ok(Math.abs(firstPoint[0] - expected.lat) < 1e-3, `${firstPoint} near ${JSON.stringify(expected)}`);
    // The drawing layer keeps nothing: the shape on the map is the model's.
    assert.equal(await page.evaluate(() => google.maps.__modules.leafletOf(MAP1map).pm.getGeomanDrawLayers().length), 0);
  }));

test('with the keyboard: the server starts a polygon, arrows move, Space sets points, Enter ends it', () =>
  withMap(async ({ page, waitForEvent }) => {
    await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.3, 1, 1)); // the server's SetMode(dmPolygon)
    await waitForEvent('Model');
    await callbacksSettled(page);
    await page.focus('#MAP1map .leaflet-container, #MAP1map');
    for (const key of ['Space', 'ArrowRight', 'ArrowRight', 'Space', 'ArrowDown', 'ArrowDown', 'Space', 'Enter']) {
      await page.keyboard.press(key);
      await page.evaluate(() => new Promise((r) => setTimeout(r, 350))); // the pan's animation
    }
    const drawn = await waitForEvent('OnAsyncOverlayComplete');
    assert.deepEqual([drawn.Kind, drawn.ItemIndex, drawn.Points], ['polygon', 3, 3]);
    await page.waitForFunction(() => allpolygons.length === 3);
  }));

test('Escape cancels a shape in progress: nothing reaches the server', () =>
  withMap(async ({ page, events }) => {
    await page.locator('.leaflet-pm-icon-polygon').click();
    const { cx, cy } = await mapBox(page);
    await page.mouse.click(cx - 50, cy);
    await page.mouse.click(cx + 50, cy);
    await page.keyboard.press('Escape');
    await page.mouse.click(cx, cy - 50);
    await callbacksSettled(page);
    assert.equal(events().filter((e) => e.event === 'OnAsyncOverlayComplete').length, 0);
    assert.equal(await page.evaluate(() => google.maps.__modules.leafletOf(MAP1map).pm.globalDrawModeEnabled()), false);
  }));
