// Option changes, layers, UI controls and view commands sent during callbacks,
// checked against the local maps engine's state. The "options" scenario runs
// step n when the map click bridge reports latitude n.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { withMapPage, callbacksSettled, mapState } from './support/maphost.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

function withOptionsMap(body) {
  return withMapPage(browser, 'options', async (session) => {
    await session.waitForEvent('OnAsyncDownloadFinish');
    await callbacksSettled(session.page);
    await body(session);
  });
}

// Raises the map click callback through its bridge function, waits for the
// server to run the step and for the browser to run the scripts that came back.
async function runStep({ page, waitForEvent }, step) {
  await page.evaluate((n) => MAP1ExternalMapClick(n, 0, 0, 0), step);
  await waitForEvent('Step', (e) => e.Step === step);
  await callbacksSettled(page);
  return settledState(page);
}

// The map's state once its view has stopped moving (pans animate).
async function settledState(page) {
  let last = null;
  for (;;) {
    await page.evaluate(() => google.maps.__engine.flush());
    const state = await mapState(page);
    const view = JSON.stringify([state.center, state.zoom, state.bounds]);
    if (view === last) return state;
    last = view;
    await page.waitForTimeout(100);
  }
}

const near = (a, b, eps = 1e-6) => Math.abs(a - b) < eps;

test('map options change the engine map during a callback', () =>
  withOptionsMap(async (session) => {
    const state = await runStep(session, 1);
    assert.equal(state.mapTypeId, 'satellite');
    assert.equal(state.zoom, 12);
    assert.equal(state.options.draggable, false);
    assert.equal(state.options.scrollwheel, false);
    assert.equal(state.options.keyboardShortcuts, false);
    assert.equal(state.options.disableDoubleClickZoom, true);
  }));

test('layers go on and off, and the weather layer takes its options', () =>
  withOptionsMap(async (session) => {
    const on = await runStep(session, 2);
    assert.deepEqual(on.layers.map((l) => l.kind).sort(),
      ['bicycling', 'cloud', 'panoramio', 'traffic', 'weather']);
    const weather = on.layers.find((l) => l.kind === 'weather').options;
    assert.equal(weather.temperatureUnits, 'FAHRENHEIT');
    assert.equal(weather.labelColor, 'WHITE');
    assert.equal(weather.windSpeedUnits, 'METERS_PER_SECOND');
    assert.equal(weather.suppressInfoWindows, true);
    const off = await runStep(session, 3);
    assert.deepEqual(off.layers, []);
  }));

test('UI control settings move, hide, restyle and open the controls', () =>
  withOptionsMap(async (session) => {
    const { controls } = await runStep(session, 4);
    assert.equal(controls.panControl.position, 'BOTTOM_CENTER');
    assert.equal(controls.scaleControl.visible, false);
    assert.equal(controls.zoomControl.position, 'RIGHT_CENTER');
    assert.equal(controls.mapTypeControl.style, 'DROPDOWN_MENU');
    assert.equal(controls.streetViewControl.visible, false);
    assert.equal(controls.overviewMapControl.opened, true);
    assert.equal(controls.navigationControl.style, 'SMALL');
  }));

test('pan to, pan by and zoom to bounds move the view; the bounds come back as an event', () =>
  withOptionsMap(async (session) => {
    const panned = await runStep(session, 5);
    assert.ok(near(panned.center.lat, 40.4168) && near(panned.center.lng, -3.7038));
    const before = panned.center;
    const movedBy = await runStep(session, 6);
    // 100 px east and 50 px south of where it was.
    assert.ok(movedBy.center.lng > before.lng && movedBy.center.lat < before.lat);
    const fitted = await runStep(session, 7);
    const b = fitted.bounds;
    assert.ok(b.south <= 40 && b.west <= -4 && b.north >= 41 && b.east >= -3, JSON.stringify(b));
    await runStep(session, 8);
    const reported = await session.waitForEvent('OnAsyncBoundsRetrieved');
    const now = (await mapState(session.page)).bounds;
    assert.ok(near(reported.NorthEastLatitude, now.north, 1e-9));
    assert.ok(near(reported.NorthEastLongitude, now.east, 1e-9));
    assert.ok(near(reported.SouthWestLatitude, now.south, 1e-9));
    assert.ok(near(reported.SouthWestLongitude, now.west, 1e-9));
  }));

test('switching to street view looks up the map centre; switching back pans twice, then hides', () =>
  withOptionsMap(async (session) => {
    const { page, waitForEvent } = session;
    await runStep(session, 9);
    const lookups = await page.evaluate(() =>
      google.maps.__engine.requests().filter((r) => r.service === 'streetview'));
    assert.equal(lookups.length, 1);
    assert.ok(near(lookups[0].request.location.lat, 48.85904));
    assert.ok(near(lookups[0].request.location.lng, 2.294297));
    assert.equal(lookups[0].request.radius, 100);
    // Offline, the lookup finds no panorama and the page reports it.
    const error = await waitForEvent('OnAsyncOrvistaError');
    assert.equal(error.ErrorType, 5);

    // Record the order in which the scripts of the switch back reach the map and the panorama.
    await page.evaluate(() => {
      window.viewCalls = [];
      const panTo = MAP1map.panTo.bind(MAP1map);
      MAP1map.panTo = (p) => { window.viewCalls.push(['panTo', p.lat(), p.lng()]); panTo(p); };
      const setVisible = streetviewPanorama.setVisible.bind(streetviewPanorama);
      streetviewPanorama.setVisible = (v) => { window.viewCalls.push(['setVisible', v]); setVisible(v); };
    });
    const state = await runStep(session, 10);
    const calls = await page.evaluate(() => window.viewCalls);
    assert.deepEqual(calls.map((c) => c[0]), ['panTo', 'panTo', 'setVisible']);
    assert.ok(near(calls[0][1], 51.500729) && near(calls[0][2], 2.294297));
    assert.deepEqual(calls[1], ['panTo', 51.500729, -0.124625]);
    assert.equal(calls[2][1], false);
    assert.ok(near(state.center.lat, 51.500729) && near(state.center.lng, -0.124625));
    assert.equal(state.streetView.visible, false);
  }));
