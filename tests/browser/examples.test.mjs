// The example programs of examples/, each served on a free loopback port and used
// in the browser as a visitor would: the list's markers appear, clicks add markers
// and open their info windows, a drag is reported, an address is found and a route
// drawn (against the fixture services).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';
import { pointAtMarker } from './support/markers.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

function example(name) {
  return path.join(buildDir(), 'examples', name, `orvista-example-${name}`);
}

async function withExample(name, env, body, ready = () => window.MAP1map && window.OVHost) {
  const host = await startHost(example(name), [], { env: { ORVISTA_HOST_PORT: '0', ...env } });
  const page = await openPage(browser, host.url);
  try {
    await page.waitForFunction(ready);
    await body(page, host);
    assert.deepEqual(page.scriptErrors, []);
  } finally {
    await page.close();
    await host.stop();
  }
}

const markers = (page) => page.evaluate(() => google.maps.__engine.snapshot(MAP1map).overlays
  .filter((o) => o.kind === 'marker'));

test('markers: every place of the list is a labelled marker', () =>
  withExample('markers', {}, async (page) => {
    await page.waitForFunction(() => google.maps.__engine.snapshot(MAP1map).overlays
      .filter((o) => o.kind === 'marker').length === 5);
    const shown = await markers(page);
    assert.deepEqual(shown.map((m) => m.title),
      ['Eiffel Tower', 'Louvre', 'Notre-Dame', 'Sacre-Coeur', 'Arc de Triomphe']);
    assert.deepEqual(await page.evaluate(() => alllabels.map((l) => l.get('text'))),
      ['Eiffel Tower', 'Louvre', 'Notre-Dame', 'Sacre-Coeur', 'Arc de Triomphe']);
  }));

test('click-markers: a click adds a marker, a click on it opens its info window, a drag is logged', () =>
  withExample('click-markers', {}, async (page, host) => {
    const box = await page.locator('#MAP1map').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await host.waitForLine((line) => line.startsWith('added Marker 1 at '));
    await page.waitForFunction(() => allmarkers.length === 1);
    await page.evaluate(() => window.OVHost.idle());
    await page.evaluate(() => google.maps.__engine.flush());

    const pin = await pointAtMarker(page, 0);
    await page.mouse.click(pin.x, pin.y);
    await host.waitForLine((line) => line === 'opened Marker 1');
    await page.waitForFunction(() => google.maps.__engine.snapshot(MAP1map).infoWindows.some((w) => w.open));
    assert.match(await page.locator('.orvista-infowindow b').textContent(), /^Marker 1$/);

    const start = await pointAtMarker(page, 0);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let step = 1; step <= 8; ++step) await page.mouse.move(start.x + 10 * step, start.y + 5 * step);
    await page.mouse.up();
    const dragged = await host.waitForLine((line) => line.startsWith('dragged Marker 1 to '));
    const [lat, lon] = dragged.slice('dragged Marker 1 to '.length).split(',').map(Number);
    const [, addedAt] = host.lines.find((line) => line.startsWith('added')).split(' at ');
    const [lat0, lon0] = addedAt.split(',').map(Number);
    assert.ok(lat < lat0 && lon > lon0, `${dragged} after ${addedAt}`); // down and to the right
  }));

test('route: an address is found and marked, and a route is drawn with its steps listed', async () => {
  const fixtures = await startHost(path.join(buildDir(), 'apps/fixtures/orvista-fixture-services'));
  try {
    const env = {
      ORVISTA_GEOCODING_ENDPOINT: fixtures.url, ORVISTA_DIRECTIONS_ENDPOINT: fixtures.url,
      ORVISTA_SERVICES_API_KEY: 'fixture-key', ORVISTA_GEOCODING_RATE: '0',
    };
    await withExample('route', env, async (page) => {
      await page.locator('#FIND button').click();
      await page.waitForFunction(() => document.getElementById('RESULT').textContent.startsWith('Found: '));
      assert.match(await page.locator('#RESULT').textContent(), /^Found: -?\d+(\.\d+)?, -?\d+(\.\d+)?\n$/);
      assert.equal((await markers(page)).length, 1);

      await page.locator('#ROUTE button').click();
      await page.waitForFunction(() => document.getElementById('RESULT').textContent.startsWith('Route, '));
      const lines = (await page.locator('#RESULT').textContent()).trim().split('\n');
      assert.match(lines[0], /^Route, \d+ steps:$/);
      assert.ok(lines.length > Number(lines[0].match(/\d+/)[0]), lines.join('\n')); // a step may span lines
      const paths = await page.evaluate(() => google.maps.__engine.snapshot(MAP1map).overlays
        .filter((o) => o.kind === 'polyline').map((o) => o.path.length));
      assert.equal(paths.length, 1);
      assert.ok(paths[0] > 2, `route path of ${paths[0]} points`);
    });
  } finally {
    await fixtures.stop();
  }
});

test('two-maps: each click on the overview moves the detail map there, and only the detail map', () =>
  withExample('two-maps', {}, async (page, host) => {
    const view = (name) => page.evaluate((n) => {
      const map = window[`${n}map`];
      return { lat: map.getCenter().lat(), lng: map.getCenter().lng(), zoom: map.getZoom() };
    }, name);
    const overview = await view('OVERVIEW');
    const box = await page.locator('#OVERVIEWmap').boundingBox();
    const moves = () => host.lines.filter((text) => text.startsWith('detail moved to '));
    for (const [x, y] of [[150, 120], [260, 300]]) {
      const before = moves().length;
      await page.mouse.click(box.x + x, box.y + y);
      await host.waitForLine(() => moves().length > before);
      const line = moves()[before];
      const [lat, lng] = line.slice('detail moved to '.length).split(',').map(Number);
      await page.waitForFunction(([la, ln]) => Math.abs(DETAILmap.getCenter().lat() - la) < 1e-5 &&
        Math.abs(DETAILmap.getCenter().lng() - ln) < 1e-5, [lat, lng]);
      await page.evaluate(() => window.OVHost.idle());
      assert.deepEqual(await view('OVERVIEW'), overview);
      assert.equal((await view('DETAIL')).zoom, 12);
    }
    assert.equal(moves().length, 2);
  }, () => window.OVERVIEWmap && window.DETAILmap && window.OVHost));
