// The demo against the providers' fixture services, with every provider setting:
// a route and a geocoded address arrive, and a failure shows as one short line in
// the event log while the full text goes to the server's log.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';

let browser;
let fixtures;

before(async () => {
  browser = await launchBrowser();
  fixtures = await startHost(path.join(buildDir(), 'apps/fixtures/orvista-fixture-services'));
});
after(async () => {
  await fixtures?.stop();
  await browser?.close();
});

function settings(directions, geocoding, extra = {}) {
  const base = fixtures.url;
  const env = {
    ORVISTA_DIRECTIONS_ENDPOINT: base, ORVISTA_GEOCODING_ENDPOINT: base, ORVISTA_ROUTES_ENDPOINT: base,
    ORVISTA_DIRECTIONS_PROVIDER: directions === 'google' ? '' : directions,
    ORVISTA_GEOCODING_PROVIDER: geocoding === 'google' ? '' : geocoding,
    ORVISTA_SERVICES_API_KEY: 'fixture-key', ORVISTA_GEOCODING_RATE: '0',
  };
  return { ...env, ...extra };
}

async function withDemo(env, body) {
  const host = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0'], { env });
  const page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
  try {
    await page.waitForFunction(() => window.MAP1map && window.OVHost);
    await body(page, host);
    assert.deepEqual(page.scriptErrors, []);
  } finally {
    await page.close();
    await host.stop();
  }
}

async function logAfter(page, button) {
  const before = await page.locator('#EVENTLOG_LINES li').count();
  await page.locator(`#${button} button`).click();
  await page.evaluate(() => window.OVHost.idle());
  await page.waitForFunction((n) => document.querySelectorAll('#EVENTLOG_LINES li').length > n, before);
  const lines = await page.locator('#EVENTLOG_LINES li').allTextContents();
  return lines.slice(0, lines.length - before);
}

for (const [directions, geocoding] of [['google', 'google'], ['routes', 'google'], ['osrm', 'nominatim'], ['routes', 'nominatim']]) {
  test(`directions from ${directions} and geocoding from ${geocoding} reach the demo`, async () => {
    await withDemo(settings(directions, geocoding), async (page) => {
      await page.locator('input[name="ADDRESS"]').fill('Eiffel Tower, Paris');
      await page.locator('input[name="DESTINATION"]').fill('Louvre, Paris');
      const route = await logAfter(page, 'BTNROUTE');
      // The route drawn on the map moves it, and the map's events may be logged first.
      const at = route.findIndex((line) => /^Directions, \d+ steps:$/.test(line));
      assert.ok(at >= 0, route.join('\n'));
      assert.ok(route.length >= at + 2, route.join('\n'));
      const found = await logAfter(page, 'BTNGEOCODE');
      assert.ok(found.some((line) => /^Found: -?\d+(\.\d+)?, -?\d+(\.\d+)?$/.test(line)), found.join('\n'));
    });
  });
}

test('failures show as one short line, the full text in the server log', async () => {
  const cases = [
    [settings('routes', 'google', { ORVISTA_SERVICES_API_KEY: 'rejected-key' }),
      'Directions: routing service answered 403: key rejected', /routing service answered 403: key rejected \(http:\/\/127\.0\.0\.1:\d+\/directions\/v2:computeRoutes/],
    [settings('google', 'google', { ORVISTA_DIRECTIONS_ENDPOINT: 'http://127.0.0.1:1', ORVISTA_SERVICES_API_KEY: 'secret-key' }),
      'Directions: service unreachable', /Cannot open URL http:\/\/127\.0\.0\.1:1\/maps\/api\/directions\/json\?origin=.*&key=\*\*\*/],
    [settings('osrm', 'nominatim', { ORVISTA_GEOCODING_ENDPOINT: 'http://127.0.0.1:1' }),
      'Directions: geocoding service unreachable', /geocoding service unreachable \(http:\/\/127\.0\.0\.1:1\/search\?q=/],
  ];
  for (const [env, line, logged] of cases) {
    await withDemo(env, async (page, host) => {
      await page.locator('input[name="ADDRESS"]').fill('Eiffel Tower');
      await page.locator('input[name="DESTINATION"]').fill('Louvre');
      const lines = await logAfter(page, 'BTNROUTE');
      assert.deepEqual(lines, [line]);
      // The line fits the log box: nothing reaches past its right edge.
      const fits = await page.evaluate(() => {
        const box = document.querySelector('#EVENTLOG_LINES');
        return box.scrollWidth <= box.clientWidth;
      });
      assert.ok(fits);
      assert.match(host.stderr(), logged);
      assert.doesNotMatch(host.stderr(), /secret-key|rejected-key/);
    });
  }
});

test('the route from OSRM is drawn on the local engine, asked of the host', async () => {
  await withDemo(settings('osrm', 'nominatim'), async (page) => {
    const markers = () => page.locator('.leaflet-marker-pane .leaflet-marker-icon').count();
    const routesAsked = () => (fixtures.stderr().match(/fixture: GET \/route\/v1\/driving\//g) || []).length;
    const before = await markers();
    const askedBefore = routesAsked();
    await page.locator('input[name="ADDRESS"]').fill('Eiffel Tower, Paris');
    await page.locator('input[name="DESTINATION"]').fill('Louvre, Paris');
    await logAfter(page, 'BTNROUTE');
    await page.waitForFunction(() => document.querySelector('path.orvista-directions'));
    const drawn = await page.evaluate(() => ({
      points: (document.querySelector('path.orvista-directions').getAttribute('d').match(/[ML]/g) || []).length,
      asked: google.maps.__engine.snapshot().requests.filter((r) => r.service === 'directions'),
    }));
    // The fixture's route: from the Eiffel Tower along its latitude, then up to the Louvre.
    assert.equal(drawn.points, 3);
    assert.deepEqual(drawn.asked.map((r) => [r.request.origin, r.request.destination, r.status]),
      [['Eiffel Tower, Paris', 'Louvre, Paris', 'OK']]);
    assert.equal(await markers(), before + 2);
    // OSRM was asked twice: for the server's own GetDirections and for the page's route
    // (the fixture program lists its requests every 200 ms).
    for (let waited = 0; routesAsked() - askedBefore < 2 && waited < 3000; waited += 100) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(routesAsked() - askedBefore, 2);

    // Places as the API takes them, and the answer in the API's own objects.
    const result = await page.evaluate(async () => {
      const answer = await new google.maps.DirectionsService().route({
        origin: new google.maps.LatLng(48.85837, 2.29448), destination: { lat: 48.86061, lng: 2.33764 },
        waypoints: [{ location: 'Notre-Dame', stopover: false }], travelMode: google.maps.TravelMode.WALKING,
      });
      const leg = answer.routes[0].legs[0];
      return {
        status: answer.status, legs: answer.routes[0].legs.length, start: leg.start_location.toUrlValue(5),
        northEast: answer.routes[0].bounds.getNorthEast().toUrlValue(5),
        pathIsLatLng: answer.routes[0].overview_path.every((p) => p instanceof google.maps.LatLng),
        mode: leg.steps[0].travel_mode,
      };
    });
    assert.deepEqual(result, {
      status: 'OK', legs: 2, start: '48.85837,2.29448', northEast: '48.86061,2.3499', pathIsLatLng: true, mode: 'WALKING',
    });
    const failed = await page.evaluate(() => new google.maps.DirectionsService()
      .route({ origin: 'Louvre', destination: 'no route' }).catch((error) => error.code));
    assert.equal(failed, 'ZERO_RESULTS');
  });
});
