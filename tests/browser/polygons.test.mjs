// Polylines and polygons in a real browser: the model's lines and shapes created
// at the first tiles-loaded callback with their options, real clicks on them
// reaching the server, and server commands that delete them and address
// positions the browser no longer has.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { withMapPage, callbacksSettled, mapState } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const withMap = (scenario, body, options) => withMapPage(browser, scenario, body, options);

// Waits until the browser holds the given numbers of polylines and shapes and the
// engine has drawn them.
async function overlaysCreated(page, polylines, polygons) {
  await page.waitForFunction(([l, p]) => allpolylines.length === l && allpolygons.length === p,
    [polylines, polygons]);
  await page.evaluate(() => google.maps.__engine.flush());
}

// The engine's state of every browser polyline and shape, in browser order.
async function browserOverlays(page) {
  const ids = await page.evaluate(() => ({
    polylines: allpolylines.map((o) => google.maps.__engine.idOf(o)),
    polygons: allpolygons.map((o) => google.maps.__engine.idOf(o)),
  }));
  const { overlays } = await mapState(page);
  const byId = (id) => overlays.find((o) => o.id === id);
  return { polylines: ids.polylines.map(byId), polygons: ids.polygons.map(byId), all: overlays };
}

// The centre of the drawn element of a browser overlay (its bounding box's centre
// lies on a straight line and inside the triangle, circle and rectangle used here).
async function overlayCentre(page, list, index) {
  const id = await page.evaluate(([l, i]) => google.maps.__engine.idOf(window[l][i]), [list, index]);
  const box = await page.locator(`.orvista-shape[data-orvista-id="${id}"]`).boundingBox();
  assert.ok(box, `${list}[${index}] is drawn`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Resolves with the count-th event of that name.
function nthEvent(waitForEvent, name, count) {
  let seen = 0;
  return waitForEvent(name, () => ++seen === count);
}

// Raises the map click through the bridge, which runs the scenario's server action.
async function serverAction(page) {
  await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.3, 1, 1));
}

test('the model polylines and shapes appear after the first tiles-loaded callback, as set', () =>
  withMap('polygons', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await overlaysCreated(page, 2, 3);
    const { polylines, polygons } = await browserOverlays(page);

    assert.deepEqual(polylines.map((o) => o.kind), ['polyline', 'polyline']);
    const [north, south] = polylines;
    assert.deepEqual(north.path, [{ lat: 48.866, lng: 2.265 }, { lat: 48.866, lng: 2.325 }]);
    assert.deepEqual(
      [north.strokeColor, north.strokeOpacity, north.strokeWeight, north.geodesic, north.zIndex, north.icons],
      ['#FF0000', 1, 8, false, 20, []]);
    assert.deepEqual(
      [south.strokeColor, south.strokeOpacity, south.strokeWeight, south.geodesic, south.zIndex],
      ['#00FF00', 0.5, 3, true, 2]);
    assert.deepEqual(south.icons, [
      { icon: { path: 'FORWARD_CLOSED_ARROW' }, fixedRotation: false, repeat: '40px', offset: '0%' },
      { icon: { path: 'CIRCLE' }, fixedRotation: false, repeat: '0%', offset: '0%' },
    ]);
    assert.ok(south.symbolsDrawn > 1, 'the repeated arrows are drawn');

    assert.deepEqual(polygons.map((o) => o.kind), ['polygon', 'circle', 'rectangle']);
    const [triangle, circle, rectangle] = polygons;
    assert.deepEqual(triangle.paths,
      [[{ lat: 48.855, lng: 2.298 }, { lat: 48.855, lng: 2.31 }, { lat: 48.861, lng: 2.304 }]]);
    assert.deepEqual(
      [triangle.fillColor, triangle.fillOpacity, triangle.strokeColor, triangle.strokeOpacity,
        triangle.strokeWeight, triangle.zIndex],
      ['#FFFF00', 0.39, '#800000', 1, 2, 5]);
    assert.deepEqual([circle.center, circle.radius, circle.fillColor, circle.fillOpacity, circle.zIndex],
      [{ lat: 48.857, lng: 2.275 }, 300, '#0000FF', 0.2, 2]);
    // Built from the south-west corner first and the north-east corner second.
    assert.deepEqual(rectangle.bounds, { south: 48.848, west: 2.314, north: 48.853, east: 2.322 });
    assert.deepEqual([rectangle.strokeWeight, rectangle.strokeOpacity, rectangle.zIndex], [1, 0.8, 3]);
    assert.ok([...polylines, ...polygons].every((o) => o.drawn && o.visible && o.clickable));
  }));

test('real clicks on a polyline and on shapes reach the server with index and button', () =>
  withMap('polygons', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await overlaysCreated(page, 2, 3);

    const north = await overlayCentre(page, 'allpolylines', 0);
    await page.mouse.click(north.x, north.y);
    const lineClick = await waitForEvent('OnAsyncPolylineClick');
    assert.deepEqual([lineClick.IdPolyline, lineClick.Button], [0, 0]);

    const circle = await overlayCentre(page, 'allpolygons', 1);
    await page.mouse.click(circle.x, circle.y, { button: 'right' });
    const rightClick = await waitForEvent('OnAsyncPolygonClick');
    assert.deepEqual([rightClick.IdPolygon, rightClick.Button], [1, 1]);

    const rectangle = await overlayCentre(page, 'allpolygons', 2);
    await page.mouse.click(rectangle.x, rectangle.y);
    const leftClick = await waitForEvent('OnAsyncPolygonClick', (e) => e.IdPolygon === 2);
    assert.equal(leftClick.Button, 0);
    // The pointer passed over the rectangle on its way.
    await waitForEvent('OnAsyncPolygonMouseEnter', (e) => e.IdPolygon === 2);
  }));

test('deleting one polyline and one shape moves the later ones down a position', () =>
  withMap('polygons-delete', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await overlaysCreated(page, 2, 3);
    await serverAction(page);
    const added = await waitForEvent('Added');
    assert.equal(added.ItemIndex, 3);
    await overlaysCreated(page, 1, 3);

    const { polylines, polygons, all } = await browserOverlays(page);
    assert.equal(polylines[0].strokeColor, '#00FF00', 'the second polyline is now the first');
    assert.deepEqual(polygons.map((o) => o.kind), ['polygon', 'rectangle', 'polygon']);
    // The update that followed the full Add reached the shape it had appended.
    assert.equal(polygons[2].fillColor, '#800080');
    assert.equal(all.length, 4, 'the deleted overlays left the map');

    const rectangle = await overlayCentre(page, 'allpolygons', 1);
    await page.mouse.click(rectangle.x, rectangle.y);
    assert.equal((await waitForEvent('OnAsyncPolygonClick')).IdPolygon, 1);
    const square = await overlayCentre(page, 'allpolygons', 2);
    await page.mouse.click(square.x, square.y);
    assert.equal((await waitForEvent('OnAsyncPolygonClick', (e) => e.IdPolygon !== 1)).IdPolygon, 2);
  }));

test('after deleting all, updates of positions the browser lacks raise the error event', () =>
  withMap('polygons-delete-all', async ({ page, waitForEvent, events }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await overlaysCreated(page, 2, 3);
    await serverAction(page);
    await nthEvent(waitForEvent, 'OnAsyncOrvistaError', 2);
    await overlaysCreated(page, 1, 1);
    await callbacksSettled(page);
    const errors = events().filter((e) => e.event === 'OnAsyncOrvistaError');
    assert.deepEqual(errors.map((e) => e.ErrorType), [3, 3], 'etNotValidMarker for each update');

    const { polylines, polygons, all } = await browserOverlays(page);
    assert.equal(all.length, 2, 'only the two new overlays are on the map');
    assert.deepEqual(polylines[0].path, [{ lat: 48.86, lng: 2.28 }, { lat: 48.86, lng: 2.3 }]);
    assert.deepEqual(polygons[0].paths, [[{ lat: 48.86, lng: 2.28 }, { lat: 48.86, lng: 2.3 }]]);

    // The browser functions check their index themselves as well.
    await page.evaluate(() => { deleteMapPolygon(-1); deleteMapPolyline(1); });
    await nthEvent(waitForEvent, 'OnAsyncOrvistaError', 4);
    assert.deepEqual(await page.evaluate(() => [allpolylines.length, allpolygons.length]), [1, 1]);
  }));
