// Live pages: a server thread's posts reach an open page over its live connection,
// in order, without a callback of the browser's, also through the nginx recipe; a
// page that does not ask for live updates opens no connection.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { startHost } from './support/host.mjs';
import { withMapPage, callbacksSettled, mapBox, mapHostExecutable } from './support/maphost.mjs';
import { startNginx } from './support/nginx.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('posts from a server thread appear on the page in the order they were made', async () => {
  await withMapPage(browser, 'live', async ({ page }) => {
    await page.waitForFunction(() => window.OVLive !== undefined);
    await callbacksSettled(page);
    const box = await mapBox(page);
    await page.mouse.click(box.cx, box.cy);
    await page.waitForFunction(() => allmarkers.length === 5, null, { timeout: 5000 });
    const titles = await page.evaluate(() => allmarkers.map((m) => m.getTitle()));
    assert.deepEqual(titles, ['Live 0', 'Live 1', 'Live 2', 'Live 3', 'Live 4']);
    assert.equal(await page.evaluate(() => window.OVLive.applied() >= 6), true);
  });
});

test('a page that takes no session handle opens no live connection', async () => {
  await withMapPage(browser, 'events', async ({ page }) => {
    await callbacksSettled(page);
    const scripts = await page.evaluate(() =>
      Array.from(document.scripts).map((s) => s.getAttribute('src')).filter(Boolean));
    assert.ok(!scripts.some((src) => src.endsWith('/live.js')), scripts.join(' '));
    assert.equal(await page.evaluate(() => window.OVLive), undefined);
  });
});

test('a push reaches a page through the nginx recipe', async () => {
  const host = await startHost(mapHostExecutable(), ['--scenario', 'live', '--port', '0'], {
    env: { ORVISTA_TRUSTED_PROXY: '127.0.0.1' },
  });
  const nginx = await startNginx([Number(new URL(host.url).port)]);
  try {
    const page = await openPage(browser, nginx.url);
    try {
      await page.waitForFunction(() => typeof MAP1map !== 'undefined' && MAP1map !== null);
      await callbacksSettled(page);
      const box = await page.locator('#MAP1map').boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForFunction(() => allmarkers.length === 5, null, { timeout: 5000 });
    } finally {
      await page.close();
    }
  } finally {
    await nginx.stop();
    await host.stop();
  }
});
