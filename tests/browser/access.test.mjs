// The demo for keyboard, screen-reader and touch users: markers are reached with Tab
// and named by their titles, Enter raises the server's marker click and Escape
// closes the info window it opened; on a phone a tap adds a marker.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { launchBrowser } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';

let browser;
let demo;
before(async () => {
  browser = await launchBrowser();
  demo = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0']);
});
after(async () => {
  await demo?.stop();
  await browser?.close();
});

const url = () => demo.url.match(/http:\/\/\S+/)[0];
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const markerCount = (n) => google.maps.__engine.snapshot(MAP1map).overlays.filter((o) => o.kind === 'marker').length === n;
const logged = (prefix) => [...document.querySelectorAll('#EVENTLOG_LINES li')].some((li) => li.textContent.startsWith(prefix));

test('Tab reaches the markers by name, Enter clicks one for the server, Escape closes its info window', async () => {
  const context = await browser.newContext({ viewport: { width: 1220, height: 700 } });
  const page = await context.newPage();
  await page.goto(url());
  await page.waitForFunction(markerCount, 4);
  await page.evaluate(() => google.maps.__engine.flush());
  assert.equal(await page.getAttribute('#MAP1map', 'aria-label'), 'Map');
  const names = await page.evaluate(() => [...document.querySelectorAll('#MAP1map .orvista-marker-key')]
    .map((b) => b.getAttribute('aria-label')));
  const titles = await page.evaluate(() => allmarkers.map((m) => m.getTitle()));
  assert.deepEqual(names, titles); // in the order the markers were created

  // Tab from the map until a marker has the focus.
  await page.focus('#MAP1map');
  let focused = null;
  for (let i = 0; i < 40 && !focused; ++i) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement.classList.contains('orvista-marker-key')
      ? { role: document.activeElement.tagName, name: document.activeElement.getAttribute('aria-label') } : null);
  }
  assert.deepEqual(focused, { role: 'BUTTON', name: titles[0] });
  // What a screen reader hears: a button named by the title.
  assert.equal(await page.getByRole('button', { name: titles[0], exact: true })
    .evaluate((el) => el === document.activeElement), true);

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => google.maps.__engine.snapshot(MAP1map).infoWindows.some((w) => w.open));
  await page.waitForFunction(logged, 'OnAsyncMarkerClick');
  const line = await page.evaluate(() => [...document.querySelectorAll('#EVENTLOG_LINES li')]
    .map((li) => li.textContent).find((text) => text.startsWith('OnAsyncMarkerClick')));
  assert.ok(line.includes(titles[0]), line);
  // No map click came with it.
  assert.equal(await page.evaluate(logged, 'OnAsyncMapClick'), false);

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !google.maps.__engine.snapshot(MAP1map).infoWindows.some((w) => w.open));
  await context.close();
});

test('on a phone, a tap on the map adds the demo marker', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 780 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(url());
  // The viewport meta tag holds: the page is laid out at the phone's width.
  assert.equal(await page.evaluate(() => document.documentElement.clientWidth), 390);
  await page.waitForFunction(markerCount, 4);
  await page.evaluate(() => google.maps.__engine.flush());
  const box = await page.locator('#MAP1map').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2 + 40, box.y + 60);
  await page.waitForFunction(markerCount, 5);
  await page.waitForFunction(logged, 'OnAsyncMapClick');
  await context.close();
});

test('the map controls are named buttons, and Space presses the zoom buttons', async () => {
  const context = await browser.newContext({ viewport: { width: 1220, height: 700 } });
  const page = await context.newPage();
  await page.goto(url());
  await page.waitForFunction(markerCount, 4);
  const zoomIn = page.getByRole('button', { name: 'Zoom in' });
  const before = await page.evaluate(() => MAP1map.getZoom());
  await zoomIn.focus();
  await page.keyboard.press('Space');
  await page.waitForFunction((z) => MAP1map.getZoom() === z + 1, before);
  await page.waitForFunction(logged, 'OnAsyncMapZoomChange');
  // Map-type buttons, where shown, say which one is pressed.
  const types = await page.evaluate(() => [...document.querySelectorAll('#MAP1map .orvista-maptype-control button')]
    .map((b) => [b.getAttribute('data-maptype'), b.getAttribute('aria-pressed')]));
  for (const [id, pressed] of types) {
    assert.equal(pressed, String(id === await page.evaluate(() => MAP1map.getMapTypeId())));
  }
  await context.close();
});

test('on a phone, a pinch zooms the map and the server hears the zoom change', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 780 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(url());
  await page.waitForFunction(markerCount, 4);
  const before = await page.evaluate(() => MAP1map.getZoom());
  const box = await page.locator('#MAP1map').boundingBox();
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const cdp = await context.newCDPSession(page);
  const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x: cx - spread, y: cy, id: 1 }, { x: cx + spread, y: cy, id: 2 }],
  });
  await touch('touchStart', 20);
  for (let spread = 30; spread <= 140; spread += 10) await touch('touchMove', spread);
  await touch('touchEnd', 0);
  await page.waitForFunction((z) => MAP1map.getZoom() > z, before);
  await page.waitForFunction(logged, 'OnAsyncMapZoomChange');
  await context.close();
});

test('axe-core finds nothing serious or critical on the demo page: it has a language and a main landmark', async () => {
  const page = await browser.newPage({ viewport: { width: 1220, height: 700 } });
  await page.goto(url());
  await page.waitForFunction(markerCount, 4);
  assert.deepEqual(await page.evaluate(() => [document.documentElement.lang,
    document.querySelectorAll('main').length, document.querySelector('main > #ov-form') !== null]), ['en', 1, true]);
  // Evaluated rather than added as a script element: the page's policy lets only its own scripts in.
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await axe.run(document)).violations
    .map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) })));
  const grave = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(grave, [], JSON.stringify(violations, null, 1));
  await page.close();
});
