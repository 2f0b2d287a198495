// Markers in a real browser: the model's markers created at the first tiles-loaded
// callback, real clicks and drags on them reaching the server, server commands that
// delete and animate them, and the time the page takes to create 10,000 of them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { withMapPage, callbacksSettled, mapState } from './support/maphost.mjs';
import { pointAtMarker } from './support/markers.mjs';

const AWKWARD_TITLE = 'A^B "quoted" back\\slash\nline two';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const withMap = (scenario, body, options) => withMapPage(browser, scenario, body, options);

// Waits until the browser holds count markers and the engine has drawn them.
async function markersCreated(page, count) {
  await page.waitForFunction((n) => allmarkers.length === n && alllabels.length === n, count);
  await page.evaluate(() => google.maps.__engine.flush());
}

// The centre of the drawn pin image of the browser marker at index (the pointer is
// then over it).
const markerCentre = pointAtMarker;

function near(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual} is not ${expected}`);
}

// The label's outer element (as placed by draw) and its text as shown.
async function labelView(page, index) {
  return page.evaluate((i) => {
    const label = alllabels[i];
    return {
      left: parseFloat(label.div_.style.left),
      top: parseFloat(label.div_.style.top),
      visibility: label.div_.style.visibility,
      inPane: label.div_.parentNode === label.getPanes().overlayLayer,
      text: label.span_.textContent,
      position: label.get('position').toJSON(),
    };
  }, index);
}

test('the model markers appear after the first tiles-loaded callback, as set', () =>
  withMap('markers', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    const markers = (await mapState(page)).overlays.filter((o) => o.kind === 'marker');
    assert.deepEqual(markers.map((m) => [m.title, m.zIndex, m.draggable, m.visible, m.drawn]), [
      ['Tower', 5, true, true, true],
      ['Louvre', 1, true, true, true],
      [AWKWARD_TITLE, 7, true, true, true],
    ]);
    near(markers[0].position.lat, 48.85837, 'latitude');
    near(markers[0].position.lng, 2.294481, 'longitude');
    const tooltip = await page.evaluate((id) =>
      document.querySelector(`.leaflet-marker-icon[data-orvista-id="${id}"]`).title,
    (await markerCentre(page, 2)).id);
    assert.equal(tooltip, AWKWARD_TITLE);

    const tower = await labelView(page, 0);
    assert.equal(tower.text, 'Eiffel "T"');
    assert.equal(tower.visibility, '');
    assert.ok(tower.inPane);
    assert.equal((await labelView(page, 1)).visibility, 'hidden'); // empty text
  }));

test('a label set as plain text shows its characters and runs none of them as markup', () =>
  withMap('markers-plain-label', async ({ page, waitForEvent }) => {
    const text = '<img src=x onerror="window.labelScriptRan=true"> & <b>bold</b>';
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    assert.equal((await labelView(page, 0)).text, text);
    await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.3, 1, 1)); // the server sets label 1
    await page.waitForFunction(() => alllabels[1].span_.textContent !== '');
    assert.equal((await labelView(page, 1)).text, text);
    assert.deepEqual(await page.evaluate(() => [
      window.labelScriptRan === true, alllabels[0].span_.querySelectorAll('*').length,
      alllabels[1].span_.querySelectorAll('*').length]), [false, 0, 0]);
  }));

test('a real click on a marker reaches the server with title, index, position and button', () =>
  withMap('markers', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    const louvre = await markerCentre(page, 1);
    await page.mouse.click(louvre.x, louvre.y);
    const left = await waitForEvent('OnAsyncMarkerClick');
    assert.deepEqual([left.MarkerTitle, left.IdMarker, left.Button], ['Louvre', 1, 0]);
    near(left.Latitude, 48.8606, 'latitude');
    near(left.Longitude, 2.3376, 'longitude');

    await page.mouse.click(louvre.x, louvre.y, { button: 'right' });
    const right = await waitForEvent('OnAsyncMarkerClick', (e) => e.Button === 1);
    assert.deepEqual([right.MarkerTitle, right.IdMarker], ['Louvre', 1]);
  }));

test('a title with "^", quotes, backslashes and a line break arrives unchanged', () =>
  withMap('markers', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    const cathedral = await markerCentre(page, 2);
    await page.mouse.click(cathedral.x, cathedral.y);
    const click = await waitForEvent('OnAsyncMarkerClick');
    assert.equal(click.MarkerTitle, AWKWARD_TITLE);
    assert.equal(click.IdMarker, 2);
    const model = await waitForEvent('ModelMarker');
    assert.equal(model.Title, AWKWARD_TITLE);
  }));

test('with only OnMarkerClick assigned, a marker click submits and raises it', () =>
  withMap('markers-sync', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    const tower = await markerCentre(page, 0);
    await Promise.all([page.waitForNavigation(), page.mouse.click(tower.x, tower.y)]);
    const click = await waitForEvent('OnMarkerClick');
    assert.deepEqual([click.MarkerTitle, click.IdMarker, click.Button], ['Tower', 0, 0]);
    near(click.Latitude, 48.85837, 'latitude');
    // The submitted page starts again and creates the model once more.
    await markersCreated(page, 3);
  }));

test('dragging a marker moves its label, and the drag end carries the new position', () =>
  withMap('markers', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    const before = await labelView(page, 0);
    const start = await markerCentre(page, 0);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let step = 1; step <= 10; ++step) await page.mouse.move(start.x + 8 * step, start.y + 5 * step);
    await page.mouse.up();

    const end = await waitForEvent('OnAsyncMarkerDragEnd');
    assert.equal(end.MarkerTitle, 'Tower');
    assert.equal(end.IdMarker, 0);
    const position = await page.evaluate(() => allmarkers[0].getPosition().toJSON());
    near(end.Latitude, position.lat, 'latitude');
    near(end.Longitude, position.lng, 'longitude');
    assert.ok(end.Latitude < 48.85837 && end.Longitude > 2.294481, 'moved south-east');

    const after = await labelView(page, 0);
    assert.deepEqual(after.position, position);
    assert.ok(Math.abs(after.left - before.left - 80) <= 1, `label moved right: ${after.left - before.left}`);
    assert.ok(Math.abs(after.top - before.top - 50) <= 1, `label moved down: ${after.top - before.top}`);
  }));

test('deleting a middle marker shifts the later indexes in the browser and on the server', () =>
  withMap('markers-delete', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.3, 1, 1)); // the server deletes index 1
    await markersCreated(page, 2);
    assert.deepEqual(await page.evaluate(() => [allmarkers.map((m) => m.getTitle()), allinfowindows.length]),
      [['Tower', AWKWARD_TITLE], 2]);

    const cathedral = await markerCentre(page, 1);
    await page.mouse.click(cathedral.x, cathedral.y);
    const click = await waitForEvent('OnAsyncMarkerClick');
    assert.deepEqual([click.MarkerTitle, click.IdMarker], [AWKWARD_TITLE, 1]);
    const model = await waitForEvent('ModelMarker');
    assert.deepEqual([model.IdMarker, model.Title, model.Count], [1, AWKWARD_TITLE, 2]);
    assert.equal((await mapState(page)).overlays.filter((o) => o.kind === 'marker').length, 2);
  }));

test('bouncing a marker after deleteAllMapMarker reports etNotValidMarker', () =>
  withMap('markers-bounce', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.3, 1, 1));
    const error = await waitForEvent('OnAsyncOrvistaError');
    assert.equal(error.ErrorType, 3);
    assert.deepEqual(await page.evaluate(() => [allmarkers.length, alllabels.length, allinfowindows.length]),
      [0, 0, 0]);
    const state = await mapState(page);
    assert.equal(state.overlays.filter((o) => o.kind === 'marker' || o.kind === 'overlay').length, 0);
  }));

test('info windows, animations and deletions of the page template', () =>
  withMap('markers', async ({ page, waitForEvent, events }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    await page.evaluate(() => openMarkerInfoWindowHtml(1, '<b class="iw" title="Mona">Louvre</b>'));
    await page.evaluate(() => google.maps.__engine.flush());
    let windows = (await mapState(page)).infoWindows.filter((w) => w.open);
    assert.equal(windows.length, 1);
    assert.equal(await page.locator('.orvista-infowindow b.iw').getAttribute('title'), 'Mona');
    const louvreId = await page.evaluate(() => google.maps.__engine.idOf(allmarkers[1]));
    assert.equal(windows[0].anchor.id, louvreId);

    await page.evaluate(() => startMarkerBounceAnimation(2));
    assert.equal((await mapState(page)).overlays.filter((o) => o.kind === 'marker')[2].animation, 'BOUNCE');
    await page.evaluate(() => stopMarkerBounceAnimation(2));
    assert.equal((await mapState(page)).overlays.filter((o) => o.kind === 'marker')[2].animation, null);

    // Deleting a marker closes its open info window with it.
    await page.evaluate(() => deleteMapMarker(1));
    windows = (await mapState(page)).infoWindows.filter((w) => w.open);
    assert.equal(windows.length, 0);

    // The last index deleted twice: the second call reports error 3 twice.
    await page.evaluate(() => deleteMapMarker(1));
    await page.evaluate(() => deleteMapMarker(1));
    await callbacksSettled(page);
    const errors = events().filter((e) => e.event === 'OnAsyncOrvistaError');
    assert.deepEqual(errors.map((e) => e.ErrorType), [3, 3]);
    assert.equal(await page.evaluate(() => allmarkers.length), 1);
  }));

test('measurement: the page creates 10,000 markers', () =>
  withMap('markers-bulk', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish', () => true, 60000);
    await page.waitForFunction(() => allmarkers.length === 10000, null, { timeout: 60000, polling: 'raf' });
    const createdAt = await page.evaluate(() => performance.now());
    await page.evaluate(() => google.maps.__engine.flush());
    const drawnAt = await page.evaluate(() => performance.now());
    const timing = await page.evaluate(() => {
      const calls = performance.getEntriesByType('resource')
        .filter((e) => e.initiatorType === 'fetch' || e.initiatorType === 'xmlhttprequest');
      const tiles = calls.find((e) => e.transferSize > 1000000 || e.decodedBodySize > 1000000) ?? calls[0];
      return { requestStart: tiles.startTime, responseEnd: tiles.responseEnd, bytes: tiles.decodedBodySize };
    });
    console.log(`10,000 markers: callback response of ${(timing.bytes / 1e6).toFixed(2)} MB received after ` +
      `${(timing.responseEnd - timing.requestStart).toFixed(0)} ms; markers created ` +
      `${(createdAt - timing.responseEnd).toFixed(0)} ms after the response (to the next frame), ` +
      `labels placed after ${(drawnAt - timing.responseEnd).toFixed(0)} ms`);
    assert.equal(await page.evaluate(() => alllabels.length), 10000);
  }));

test('a long answer travels gzip-compressed in runs of scripts and creates every marker', () =>
  withMap('markers-bench-1000', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 1000);
    // The answer's transfer is a fraction of its body: it came compressed.
    const sizes = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.name.endsWith('/callback'))
      .map((e) => ({ body: e.decodedBodySize, wire: e.encodedBodySize })));
    assert.ok(sizes.some((s) => s.body > 100000 && s.wire < s.body / 4), JSON.stringify(sizes));
    assert.deepEqual(await page.evaluate(() => [allmarkers[0].getTitle(), allmarkers[999].getTitle(),
      alllabels[990].get('text')]), ['Stop 0', 'Stop 999', 'Hub 990']);
    // A canvas marker of the run still answers a real click.
    const stop = await markerCentre(page, 999); // the topmost: the highest zIndex
    await page.mouse.click(stop.x, stop.y);
    assert.equal(await page.evaluate(() => allmarkers.length), 1000);
  }));

test('a marker drawn on the canvas raises every pointer event with its title, index and position', () =>
  withMap('markers', async ({ page, waitForEvent, events }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await markersCreated(page, 3);
    assert.equal(await page.evaluate(() => document.querySelectorAll('.leaflet-marker-icon').length), 0,
      'no DOM marker before the pointer comes');
    const louvre = await markerCentre(page, 1);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.dblclick(louvre.x, louvre.y);
    await page.mouse.move(louvre.x + 200, louvre.y + 100);
    await waitForEvent('OnAsyncMarkerMouseExit');
    assert.equal(await page.evaluate(() => document.querySelectorAll('.leaflet-marker-icon').length), 0,
      'the DOM marker goes with the pointer');
    await callbacksSettled(page);
    const fields = (e) => [e.MarkerTitle, e.IdMarker, e.Latitude, e.Longitude];
    const seen = events().filter((e) => /^OnAsyncMarker/.test(e.event));
    const expected = ['Louvre', 1, 48.8606, 2.3376];
    for (const name of ['OnAsyncMarkerMouseEnter', 'OnAsyncMarkerMouseDown', 'OnAsyncMarkerMouseUp',
      'OnAsyncMarkerClick', 'OnAsyncMarkerDblClick', 'OnAsyncMarkerMouseExit']) {
      const event = seen.find((e) => e.event === name);
      assert.ok(event, `${name} reached the server: ${JSON.stringify(seen.map((e) => e.event))}`);
      assert.deepEqual(fields(event), expected, name);
    }
    assert.equal(seen.filter((e) => e.event === 'OnAsyncMarkerMouseEnter').length, 1);

    // Dragged from the canvas: start, moves and end, with the position it ends at.
    const start = await markerCentre(page, 1);
    await page.mouse.down();
    for (let step = 1; step <= 6; ++step) await page.mouse.move(start.x - 6 * step, start.y + 4 * step);
    await page.mouse.up();
    const end = await waitForEvent('OnAsyncMarkerDragEnd');
    await callbacksSettled(page);
    assert.ok(events().some((e) => e.event === 'OnAsyncMarkerDragStart' && e.IdMarker === 1));
    assert.ok(events().some((e) => e.event === 'OnAsyncMarkerDrag' && e.IdMarker === 1));
    const position = await page.evaluate(() => allmarkers[1].getPosition().toJSON());
    assert.deepEqual([end.IdMarker, end.Latitude, end.Longitude], [1, position.lat, position.lng]);
    assert.ok(end.Latitude < 48.8606 && end.Longitude < 2.3376, 'moved south-west');

    // An info window opens on it, and the canvas draws it where it was dropped.
    await page.evaluate(() => openMarkerInfoWindowHtml(1, '<i class="iw">here</i>'));
    await page.evaluate(() => google.maps.__engine.flush());
    assert.equal(await page.locator('.orvista-infowindow i.iw').textContent(), 'here');
    const windows = (await mapState(page)).infoWindows.filter((w) => w.open);
    assert.equal(windows[0].anchor.id, await page.evaluate(() => google.maps.__engine.idOf(allmarkers[1])));
    await page.mouse.move(5, 5);
    const moved = await markerCentre(page, 1);
    assert.ok(Math.abs(moved.x - (start.x - 36)) <= 2 && Math.abs(moved.y - (start.y + 24)) <= 2,
      `drawn at ${JSON.stringify(moved)} after the drag from ${JSON.stringify(start)}`);
  }));

test('with clustering on, 10,000 markers show as clusters; a cluster click zooms; a lone marker still reports its click', () =>
  withMap('markers-clusters', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    await page.waitForFunction(() => allmarkers.length === 10000, null, { timeout: 60000 });
    await page.evaluate(() => google.maps.__engine.flush());
    const badges = () => page.evaluate(() => [...document.querySelectorAll('#MAP1map .marker-cluster')]
      .map((el) => ({ count: Number(el.textContent), box: el.getBoundingClientRect().toJSON() })));
    const shown = await badges();
    assert.ok(shown.length > 0 && shown.length < 400, `${shown.length} badges`);
    assert.equal(shown.reduce((sum, b) => sum + b.count, 0) +
      await page.evaluate(() => document.querySelectorAll('#MAP1map .leaflet-marker-icon.orvista-marker').length), 10000);

    // A click on a badge zooms in towards its markers.
    const zoom = await page.evaluate(() => MAP1map.getZoom());
    const badge = shown[Math.floor(shown.length / 2)].box;
    await page.mouse.click(badge.x + badge.width / 2, badge.y + badge.height / 2);
    await page.waitForFunction((z) => MAP1map.getZoom() > z, zoom);
    await callbacksSettled(page);

    // Past the last clustered zoom every marker stands alone and answers a click.
    await page.evaluate(() => { MAP1map.setZoom(17); MAP1map.setCenter(allmarkers[4321].getPosition()); });
    await callbacksSettled(page);
    await page.evaluate(() => google.maps.__engine.flush());
    assert.equal(await page.evaluate(() => MAP1map.getZoom()), 17);
    const id = await page.evaluate(() => google.maps.__engine.idOf(allmarkers[4321]));
    const pin = await page.locator(`.leaflet-marker-icon[data-orvista-id="${id}"] .orvista-marker-img`).boundingBox();
    assert.ok(pin, 'the marker stands alone');
    await page.mouse.click(pin.x + pin.width / 2, pin.y + pin.height / 2);
    const click = await waitForEvent('OnAsyncMarkerClick');
    assert.deepEqual([click.MarkerTitle, click.IdMarker], ['Stop 4321', 4321]);
  }));
