// The map control in a real browser: the page of the map test host on the local
// maps engine, driven by real mouse input; server events are read from the host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { withMapPage, callbacksSettled, mapState, mapBox } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const withMap = (scenario, body, options) => withMapPage(browser, scenario, body, options);

test('the page starts and its first tiles bring the download-finish event', () =>
  withMap('events', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const state = await mapState(page);
    assert.equal(state.zoom, 10);
    assert.equal(state.mapTypeId, 'roadmap');
    assert.ok(Math.abs(state.center.lat - 48.85904) < 1e-9);
  }));

test('a real click reaches the server with its position and pointer pixels', () =>
  withMap('events', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const box = await mapBox(page);
    const expected = (await mapState(page)).bounds;
    await page.mouse.click(box.x + 100, box.y + 80);
    const click = await waitForEvent('OnAsyncMapClick');
    assert.equal(click.X, Math.round(box.x + 100));
    assert.equal(click.Y, Math.round(box.y + 80));
    assert.equal(click.Button, 0);
    // North-west of the centre, inside the bounds.
    assert.ok(click.Latitude > 48.85904 && click.Latitude < expected.north);
    assert.ok(click.Longitude < 2.294297 && click.Longitude > expected.west);
  }));

test('a right click is a map click with the right button', () =>
  withMap('events', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const box = await mapBox(page);
    await page.mouse.click(box.cx, box.cy, { button: 'right' });
    const click = await waitForEvent('OnAsyncMapClick');
    assert.equal(click.Button, 1);
    assert.ok(Math.abs(click.Latitude - 48.85904) < 0.01);
  }));

test('a double click raises its event and zooms in once, without a loop', () =>
  withMap('options-echo', async ({ page, waitForEvent, events }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const box = await mapBox(page);
    await page.mouse.dblclick(box.cx, box.cy);
    await waitForEvent('OnAsyncMapDblClick');
    const zoom = await waitForEvent('OnAsyncMapZoomChange');
    assert.equal(zoom.NewLevel, 11);
    await waitForEvent('MapOptions', (e) => e.ZoomMap === 11);
    await callbacksSettled(page);
    await page.waitForTimeout(300);
    await callbacksSettled(page);
    // The zoom command that came back changed nothing: one zoom change only.
    assert.equal(events().filter((e) => e.event === 'OnAsyncMapZoomChange').length, 1);
    assert.equal((await mapState(page)).zoom, 11);
  }));

test('a drag ends in the move-end event and the options hold the new centre', () =>
  withMap('options-echo', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const box = await mapBox(page);
    await page.mouse.move(box.cx, box.cy);
    await page.mouse.down();
    for (let step = 1; step <= 10; ++step) await page.mouse.move(box.cx + 15 * step, box.cy + 8 * step);
    await page.mouse.up();
    const end = await waitForEvent('OnAsyncMapMoveEnd');
    const options = await waitForEvent('MapOptions');
    const state = await mapState(page);
    assert.ok(end.Longitude < 2.294297 && end.Latitude > 48.85904, 'dragged to the south-east');
    // The options hold the centre that the move end reported (the map may still
    // glide a little after the button is released).
    assert.equal(options.DefaultLatitude, end.Latitude);
    assert.equal(options.DefaultLongitude, end.Longitude);
    assert.ok(Math.abs(end.Latitude - state.center.lat) < 0.05);
    assert.ok(Math.abs(end.Longitude - state.center.lng) < 0.05);
  }));

test('a pan animation sends its centre at its start and end, not once per frame', () =>
  withMap('events', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await callbacksSettled(page);
    const sent = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/callback')) sent.push(new URLSearchParams(request.postData()));
    });
    await page.evaluate(() => new Promise((resolve) => {
      google.maps.event.addListenerOnce(MAP1map, 'idle', resolve);
      MAP1map.panBy(300, 0); // an animation of about fifteen frames
    }));
    await page.waitForTimeout(100);
    await callbacksSettled(page);
    const centres = sent.filter((p) => p.get('ov-callback') === 'MAP1.DoOnAsyncMapCenterChange');
    // The start, the end, and one more where another event (tiles loaded) came between.
    assert.ok(centres.length >= 2 && centres.length <= 3, `${centres.length} centre callbacks`);
    // The last one carried the state record as the pan left it: nothing was lost.
    assert.equal(centres.at(-1).get('MAP1'), await page.evaluate(() => FindElem('MAP1').value));
  }));

test('a map type change reaches the options', () =>
  withMap('options-echo', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await page.evaluate(() => MAP1map.setMapTypeId(google.maps.MapTypeId.SATELLITE));
    const change = await waitForEvent('OnAsyncMapTypeChange');
    assert.equal(change.NewMapType, 1);
    await waitForEvent('MapOptions', (e) => e.MapType === 1);
  }));

test('street view offline raises the error event with no results', () =>
  withMap('streetview', async ({ waitForEvent }) => {
    const error = await waitForEvent('OnAsyncOrvistaError');
    assert.equal(error.ErrorType, 5);
  }));

test('after one map click, mouse moves no longer raise their callback', () =>
  withMap('events', async ({ page, waitForEvent, events }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const box = await mapBox(page);
    await page.mouse.move(box.cx - 50, box.cy);
    await page.mouse.move(box.cx - 40, box.cy);
    await waitForEvent('OnAsyncMapMouseMove');
    await page.mouse.click(box.cx, box.cy);
    await waitForEvent('OnAsyncMapClick');
    await callbacksSettled(page);
    const before = events().filter((e) => e.event === 'OnAsyncMapMouseMove').length;
    for (let step = 0; step < 10; ++step) await page.mouse.move(box.cx + 5 * step, box.cy + 20);
    await page.waitForTimeout(200);
    await callbacksSettled(page);
    assert.equal(events().filter((e) => e.event === 'OnAsyncMapMouseMove').length, before);
    // The fields are still written: the state record holds the last position.
    const fields = await page.evaluate(() => FindElem('MAP1').value.split('^'));
    assert.equal(fields.length, 20);
  }));

test('with only the synchronous click assigned, a click submits the page', () =>
  withMap('sync-click', async ({ page, waitForEvent }) => {
    const box = await mapBox(page);
    await Promise.all([page.waitForNavigation(), page.mouse.click(box.cx + 30, box.cy + 30)]);
    const click = await waitForEvent('OnMapClick');
    assert.ok(click.Latitude < 48.85904);
    assert.equal(click.X, Math.round(box.cx + 30));
    await page.waitForFunction(() => typeof MAP1map !== 'undefined' && MAP1map !== null);
  }));

test("the user's client script of an event runs in the browser first", () =>
  withMap('client-script', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    const box = await mapBox(page);
    await page.mouse.click(box.cx, box.cy);
    await waitForEvent('OnAsyncMapClick');
    assert.equal(await page.evaluate(() => window.orvistaClicks), 1);
    assert.match(await page.title(), /^clicked 48\.8/);
  }));
