// The demo page in a real browser: it starts without a script error, shows the
// model's markers, logs the events that arrive and runs its server commands.
// With ORVISTA_SCREENSHOT=path the test also saves a picture of the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';
import { pointAtMarker } from './support/markers.mjs';

let browser;
let host;
before(async () => {
  browser = await launchBrowser();
  host = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0']);
});
after(async () => {
  await host?.stop();
  await browser?.close();
});

function demoUrl() {
  return host.url.match(/http:\/\/\S+/)[0];
}

async function logLines(page) {
  return page.locator('#EVENTLOG_LINES li').allTextContents();
}

test('the demo shows its map, markers and event log, and runs its commands', async () => {
  const page = await openPage(browser, demoUrl());
  await page.setViewportSize({ width: 1220, height: 700 });
  await page.waitForFunction(() => google.maps.__engine.snapshot(MAP1map).overlays
    .filter((o) => o.kind === 'marker').length === 4);
  let lines = await logLines(page);
  assert.ok(lines.some((line) => line.startsWith('OnAsyncDownloadFinish')), lines.join('\n'));

  const box = await page.locator('#MAP1map').boundingBox();
  await page.mouse.click(box.x + 150, box.y + 120);
  await page.waitForFunction(() => google.maps.__engine.snapshot(MAP1map).overlays
    .filter((o) => o.kind === 'marker').length === 5);
  await page.locator('#BTNBOUNDS button').click();
  await page.waitForFunction(() => [...document.querySelectorAll('#EVENTLOG_LINES li')]
    .some((li) => li.textContent.startsWith('OnAsyncBoundsRetrieved')));
  await page.locator('#BTNTYPE button').click();
  await page.waitForFunction(() => MAP1map.getMapTypeId() === 'satellite');
  await page.locator('#BTNTYPE button').click();
  await page.locator('#BTNTYPE button').click();
  await page.locator('#BTNTYPE button').click();
  await page.waitForFunction(() => MAP1map.getMapTypeId() === 'roadmap');
  // A model marker can be dragged, and a click on it opens its info window.
  const tower = await page.evaluate(() => allmarkers.findIndex((m) => m.getTitle() === 'Eiffel Tower'));
  const pin = await pointAtMarker(page, tower);
  await page.mouse.down();
  for (let step = 1; step <= 8; ++step) await page.mouse.move(pin.x + 8 * step, pin.y + 4 * step);
  await page.mouse.up();
  await page.waitForFunction(() => [...document.querySelectorAll('#EVENTLOG_LINES li')]
    .some((li) => li.textContent.startsWith('OnAsyncMarkerDragEnd')));
  const moved = await pointAtMarker(page, tower);
  await page.mouse.click(moved.x, moved.y);
  await page.waitForFunction(() => google.maps.__engine.snapshot(MAP1map).infoWindows
    .some((w) => w.open));
  await page.evaluate(() => window.OVHost.idle());
  lines = await logLines(page);
  assert.ok(lines.some((line) => line.startsWith('OnAsyncMapClick')), lines.join('\n'));
  assert.deepEqual(page.scriptErrors, []);
  if (process.env.ORVISTA_SCREENSHOT) await page.screenshot({ path: process.env.ORVISTA_SCREENSHOT });
  await page.close();
});

test('the demo\'s Live button moves 200 vehicles from a server thread until it is stopped', async () => {
  const page = await openPage(browser, demoUrl());
  await page.setViewportSize({ width: 1220, height: 700 });
  await page.waitForFunction(() => window.OVLive !== undefined && allmarkers.length >= 4);
  const before = await page.evaluate(() => allmarkers.length);
  await page.locator('#BTNLIVE button').click();
  await page.waitForFunction((n) => allmarkers.length === n + 200, before);
  const where = () => page.evaluate((n) => {
    const p = allmarkers[n].getPosition();
    return [p.lat(), p.lng()];
  }, before);
  const first = await where();
  await page.waitForFunction(([n, lat]) => allmarkers[n].getPosition().lat() !== lat,
    [before, first[0]], { timeout: 5000 });
  const second = await where();
  assert.notDeepEqual(second, first, 'the vehicle did not move');
  await page.locator('#BTNLIVESTOP button').click();
  await page.waitForFunction(() => [...document.querySelectorAll('#EVENTLOG_LINES li')]
    .some((li) => li.textContent.startsWith('Live: stopped')));
  await page.close();
});
